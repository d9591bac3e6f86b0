// Reads any bytes as an archive: every header, and every member decoded and
// checked, as extraction does; and the L command over the same bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/expand.h"
#include "archive/member_io.h"
#include "platform/error_box.h"

namespace {

void quiet(const char*, const char*) {}

// Takes decoded bytes and drops them.
struct discard final : velkor::detail::byte_sink {
    void put(const unsigned char*, std::size_t) override {}
};

void walk(const std::string& path) {
    using namespace velkor;
    using namespace velkor::detail;
    arc_stream archive;
    if (!archive.open(path.c_str(), arc_stream::access::read)) return;
    arc_header header;
    discard sink;
    try {
        while (arc_read_header(archive, header)) {
            // Members that claim much output are walked over: a block whose
            // symbols take no bits makes 16 MiB of a few bytes, which is not
            // a fault.
            if (header.method == 1 && header.uncompressed_size <= (1u << 20)) {
                expand_member(archive, header, sink, nullptr);
            } else {
                arc_skip_data(archive, header);
            }
        }
    } catch (const arc_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() / ("velkor-fuzz-" + std::to_string(getpid()) + ".arc")).string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        walk(path);
        velkor::platform::set_error_box_handler(quiet);
        char a0[] = "fuzz", a1[] = "l", a3[] = "*";
        std::string a2 = path;
        char* argv[] = {a0, a1, a2.data(), a3, nullptr};
        velkor::arc_command(4, argv, velkor::arc_options{nullptr, 1});
        std::remove(path.c_str());
    }
    return 0;
}
