// Reads any bytes as an archive: every header, and every member decoded and
// checked, as extraction does; and the L command over the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/expand.h"
#include "platform/error_box.h"

namespace {

void quiet(const char*, const char*) {}

void walk(const std::uint8_t* data, std::size_t size) {
    using namespace velkor;
    arc.archive = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!arc.archive) return;
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    crc16_make_table();
    try {
        while (arc_read_header()) {
            // Members that claim much output are walked over: a few bytes may
            // stand for 4 GiB of zeros, which is not a fault.
            if (arc.method == 1 && arc.uncompressed_size <= (1u << 20)) {
                arc.file = sink;
                arc.to_stdout = true;
                arc.crc = 0xFFFF;
                expand_member();
            } else {
                arc_skip_data();
            }
        }
    } catch (const arc_error&) {
    }
    arc.file = nullptr;
    arc.to_stdout = false;
    std::fclose(arc.archive);
    arc.archive = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    walk(data, size);

    static const std::string path = "/tmp/velkor-fuzz-" + std::to_string(getpid()) + ".arc";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        velkor::platform::set_error_box_handler(quiet);
        char a0[] = "fuzz", a1[] = "l", a3[] = "*";
        std::string a2 = path;
        char* argv[] = {a0, a1, a2.data(), a3, nullptr};
        velkor::arc_command(4, argv);
        std::remove(path.c_str());
    }
    return 0;
}
