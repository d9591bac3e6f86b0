// The POSIX registry store read from any bytes: a damaged store is refused,
// never trusted or overwritten, and no read goes beyond the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_folder.h"
#include "platform/registry.h"

using namespace velkor::platform;

namespace {

const std::string& folder() {
    static const std::string path = make_scratch_folder("velkor-fuzz-registry-");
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
    if (registry_open(hkey_current_user(), "Software\\VelkorTest", &key) == error_success) {
        char buffer[256];
        std::uint32_t type = 0, n = sizeof buffer;
        registry_query(key, "v", &type, buffer, &n);
        registry_set(key, "w", reg_sz, "x", 2);
        registry_close(key);
    }
    std::uint32_t n = 0;
    registry_query(hkey_current_user(), "", nullptr, nullptr, &n);
    return 0;
}
