#include "folders/registry_values.h"

#include <cstring>

namespace velkor {
namespace {

// The read buffer: a value of up to this many bytes is read whole.
constexpr std::uint32_t read_buffer_size = 256;

}  // namespace

int reg_create_key(registry_key& holder, registry_key root, const Str& subkey) {
    if (!root) return 0;
    return platform::registry_create(root, subkey.text(), &holder) == platform::error_success;
}

int reg_open_key(registry_key& holder, registry_key root, const Str& subkey) {
    if (!root) return 0;
    return platform::registry_open(root, subkey.text(), &holder) == platform::error_success;
}

void reg_close_key(registry_key& holder) {
    if (!holder) return;
    platform::registry_close(holder);
    holder = nullptr;
}

int reg_set_string(registry_key holder, const Str& text, const Str& name) {
    if (!holder) return 0;
    const auto size = static_cast<std::uint32_t>(std::strlen(text.text()) + 1);
    return platform::registry_set(holder, name.text(), platform::reg_sz, text.text(), size) ==
           platform::error_success;
}

int reg_get_string(registry_key holder, Str& result, const Str& name) {
    if (!holder) return 0;
    result = "";
    std::uint32_t type = 0, size = 0;
    if (platform::registry_query(holder, name.text(), &type, nullptr, &size) != platform::error_success ||
        type != platform::reg_sz || size > read_buffer_size)
        return 0;
    // One byte beyond the 256 for the NUL written at the returned size, which
    // may be 256 itself.
    char buffer[read_buffer_size + 1];
    size = read_buffer_size;
    if (platform::registry_query(holder, name.text(), &type, buffer, &size) != platform::error_success ||
        type != platform::reg_sz)
        return 0;
    buffer[size] = '\0';
    result = buffer;
    return 1;
}

}  // namespace velkor
