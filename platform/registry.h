// Registry keys and values with the Windows meaning.
//
// On Windows this is the real registry (RegCreateKeyA and its relatives). On
// POSIX it is a small store of our own, one file per root key in the store
// folder (by default $XDG_DATA_HOME/velkor/registry, or
// ~/.local/share/velkor/registry). What a caller may rely on there:
//   - key and value names are matched without regard to letter case, as on
//     Windows, and keep the case they were created with;
//   - names live only inside the store files, never in file names, so no
//     name can reach outside the store folder;
//   - every change rewrites its root's file atomically (a temporary file,
//     flushed, then renamed over the old one): a crash leaves the old store
//     or the new one, never a half-written value;
//   - processes serialise their changes with a lock on the store's lock
//     file, so none loses another's change; a read sees a whole store;
//   - a damaged store file is refused (error_bad_db), never overwritten, and
//     so is one that cannot be read (error_access_denied, or
//     error_registry_io_failed for a read error or a folder in its place);
//   - every root key is the current user's, HKEY_LOCAL_MACHINE included.
// Calls block only while another process holds the store's lock.
#pragma once
#include <cstdint>
#include <string>

namespace velkor::platform {

// An open key (an HKEY on Windows); null means none.
struct registry_key_handle;
using registry_key = registry_key_handle*;

// The predefined root keys, with the Windows handle values.
registry_key hkey_classes_root();
registry_key hkey_current_user();
registry_key hkey_local_machine();
registry_key hkey_users();

// Win32 error codes that these calls return; 0 is success.
inline constexpr long error_success = 0;
inline constexpr long error_file_not_found = 2;
inline constexpr long error_access_denied = 5;
inline constexpr long error_invalid_handle = 6;
inline constexpr long error_invalid_parameter = 87;
inline constexpr long error_bad_pathname = 161;
inline constexpr long error_more_data = 234;
inline constexpr long error_bad_db = 1009;
inline constexpr long error_registry_io_failed = 1016;
inline constexpr long error_key_deleted = 1018;

// Value types.
inline constexpr std::uint32_t reg_none = 0;
inline constexpr std::uint32_t reg_sz = 1;
inline constexpr std::uint32_t reg_expand_sz = 2;
inline constexpr std::uint32_t reg_binary = 3;
inline constexpr std::uint32_t reg_dword = 4;

// Opens subkey of root, creating it and every key above it that is missing
// (RegCreateKeyA); subkey names are separated by '\'. A null or empty
// subkey gives root itself. On success *out is a key the caller closes; on
// failure *out is left as it was.
long registry_create(registry_key root, const char* subkey, registry_key* out);

// The same for a key that must exist (RegOpenKeyA): error_file_not_found
// when it does not.
long registry_open(registry_key root, const char* subkey, registry_key* out);

// Closes a key (RegCloseKey). Closing a predefined root is harmless.
long registry_close(registry_key key);

// Sets a value (RegSetValueExA): name null or empty is the key's default
// value. The bytes are stored as they are, with their type.
long registry_set(registry_key key, const char* name, std::uint32_t type, const void* data,
                   std::uint32_t size);

// Reads a value (RegQueryValueExA). type and size may be null; with data
// null only the type and size are asked. When data is given, *size is its
// capacity: a larger value gives error_more_data with *size set to the
// size needed and data unchanged. On success *size is the value's size.
long registry_query(registry_key key, const char* name, std::uint32_t* type, void* data,
                     std::uint32_t* size);

// Deletes a value (RegDeleteValueA).
long registry_delete_value(registry_key key, const char* name);

// Deletes subkey of root with all the keys and values below it
// (RegDeleteTreeA); for clearing a test key.
long registry_delete_tree(registry_key root, const char* subkey);

// POSIX: keeps the store in `folder` (a library path) from the next call on,
// for every key, open ones included; tests use a scratch folder. An empty
// text returns to the default. Windows: no effect, the registry is the
// system's.
void set_registry_folder(std::string folder);

}  // namespace velkor::platform
