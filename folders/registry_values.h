// Text values in the registry: create or open a key below a root key, write
// and read string values, close the key. Keys, value names and texts are
// Str objects; results are 1 for success and 0 for failure; nothing is shown.
//
// The key holder belongs to the caller: null means no key is open. Only
// REG_SZ values are written and read; they are stored with their NUL.
#pragma once
#include "format/str.h"
#include "platform/registry.h"

namespace velkor {

// The key holder's type: one open registry key (an HKEY on Windows).
using registry_key = platform::registry_key;

// Creates (or opens, when it exists) subkey below root and keeps the new key
// in holder. 0 when root is null or the key cannot be created; the holder
// is then left as it was.
int reg_create_key(registry_key& holder, registry_key root, const Str& subkey);
// The same for a key that must exist already.
int reg_open_key(registry_key& holder, registry_key root, const Str& subkey);
// Closes the key in holder and sets it to null; nothing when it is null.
void reg_close_key(registry_key& holder);
// Writes text as the REG_SZ value name. Note the order: the text first.
int reg_set_string(registry_key holder, const Str& text, const Str& name);
// Reads the REG_SZ value name into result. With a null holder the result is
// not touched; otherwise it is emptied first and stays empty on failure. A
// value of another type is not read, nor one that does not fit the read
// buffer of 256 bytes (more than 255 characters before its NUL).
int reg_get_string(registry_key holder, Str& result, const Str& name);

}  // namespace velkor
