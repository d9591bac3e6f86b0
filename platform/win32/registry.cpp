// The registry on Windows: the system's own.
#include <windows.h>

#include "platform/registry.h"

namespace velkor::platform {
namespace {

// The casts change only the type, so predefined roots and opened keys pass through the same
// functions.
HKEY native(registry_key key) { return reinterpret_cast<HKEY>(key); }
registry_key ours(HKEY key) { return reinterpret_cast<registry_key>(key); }

// RegCreateKeyA or RegOpenKeyA, leaving *out as it was on failure.
long open_with(LONG(WINAPI* call)(HKEY, LPCSTR, PHKEY), registry_key root, const char* subkey, registry_key* out) {
    // Refused before the call, so no key is opened whose handle nobody would receive and close.
    if (!out) return error_invalid_parameter;
    HKEY key = nullptr;
    const LONG e = call(native(root), subkey, &key);
    if (e == ERROR_SUCCESS) *out = ours(key);
    return e;
}

}  // namespace

registry_key hkey_classes_root() { return ours(HKEY_CLASSES_ROOT); }
registry_key hkey_current_user() { return ours(HKEY_CURRENT_USER); }
registry_key hkey_local_machine() { return ours(HKEY_LOCAL_MACHINE); }
registry_key hkey_users() { return ours(HKEY_USERS); }

long registry_create(registry_key root, const char* subkey, registry_key* out) {
    // RegCreateKeyA also opens a key that exists already, so success does not tell whether the key
    // is new.
    return open_with(::RegCreateKeyA, root, subkey, out);
}

long registry_open(registry_key root, const char* subkey, registry_key* out) {
    return open_with(::RegOpenKeyA, root, subkey, out);
}

long registry_close(registry_key key) { return ::RegCloseKey(native(key)); }

// The size counts bytes, and for string types it includes the terminating null.
long registry_set(registry_key key, const char* name, std::uint32_t type, const void* data,
                   std::uint32_t size) {
    return ::RegSetValueExA(native(key), name, 0, type, static_cast<const BYTE*>(data), size);
}

long registry_query(registry_key key, const char* name, std::uint32_t* type, void* data,
                     std::uint32_t* size) {
    // DWORD is unsigned long, not std::uint32_t, so the call works on locals; n goes in as the
    // buffer's capacity and comes out as the value's size.
    DWORD t = 0, n = size ? *size : 0;
    const LONG e = ::RegQueryValueExA(native(key), name, nullptr, type ? &t : nullptr,
                                      static_cast<BYTE*>(data), size ? &n : nullptr);
    if (type && (e == ERROR_SUCCESS || e == ERROR_MORE_DATA)) *type = t;
    // ERROR_MORE_DATA also reports the size: a 10-byte value asked for with a 4-byte buffer gives
    // *size = 10, enough for a second call. Other errors leave the caller's variables alone.
    if (size && (e == ERROR_SUCCESS || e == ERROR_MORE_DATA)) *size = n;
    return e;
}

long registry_delete_value(registry_key key, const char* name) { return ::RegDeleteValueA(native(key), name); }

long registry_delete_tree(registry_key root, const char* subkey) { return ::RegDeleteTreeA(native(root), subkey); }

// No effect here, as the system decides where its registry is kept.
void set_registry_folder(std::string) {}

}  // namespace velkor::platform
