// The POSIX registry store read from any bytes: a damaged store is refused,
// never trusted or overwritten, and no read goes beyond the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/registry.h"

using namespace velkor::platform;

namespace {

const std::string& folder() {
    static const std::string path = [] {
        char name[] = "/tmp/velkor-fuzz-registry-XXXXXX";
        const char* made = ::mkdtemp(name);
        if (!made) std::abort();
        return std::string(made);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_registry_folder(folder());
    const std::string store = folder() + "/HKEY_CURRENT_USER.store";
    if (std::FILE* f = std::fopen(store.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    registry_key key = nullptr;
    if (reg_open_key(hkey_current_user(), "Software\\VelkorTest", &key) == error_success) {
        char buffer[256];
        std::uint32_t type = 0, n = sizeof buffer;
        reg_query_value(key, "v", &type, buffer, &n);
        reg_set_value(key, "w", reg_sz, "x", 2);
        reg_close_key(key);
    }
    std::uint32_t n = 0;
    reg_query_value(hkey_current_user(), "", nullptr, nullptr, &n);
    return 0;
}
