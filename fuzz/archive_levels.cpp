// Differential: any bytes compressed at a level, on one thread and on four,
// decode to the same bytes through the module's decoder, and the four
// threads write the stream of one. The first byte chooses the level (every
// level in turn over a run: one input at all nine took a second under the
// sanitizers) and the segment size, 512 bytes to 2 KiB, so that the joins
// of the members (the first 4 KiB of an input) and the history carried over
// are tried.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "archive/level_parse.h"
#include "archive/member_io.h"
#include "archive/segment_pool.h"
#include "archive/testing.h"
#include "fuzz/scratch_folder.h"

namespace {

struct string_sink final : velkor::detail::byte_sink {
    std::string bytes;
    void put(const unsigned char* p, std::size_t n) override { bytes.append(reinterpret_cast<const char*>(p), n); }
};

void write_file(const std::string& path, const std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) std::abort();
}

struct packed {
    velkor::detail::compression result;
    std::string stream;
};

packed pack(velkor::detail::compressor& packer, const std::string& path, std::size_t size) {
    velkor::detail::arc_stream in;
    if (!in.open(path.c_str(), velkor::detail::arc_stream::access::read)) std::abort();
    velkor::detail::member_input input(in);
    string_sink out;
    const velkor::detail::compression result = packer.compress_member(input, out, nullptr);
    if (in.failed() || (!result.incompressible && (input.size() != size || out.bytes.size() != result.compressed_size)))
        std::abort();
    return {result, std::move(out.bytes)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkor;
    using namespace velkor::detail;
    static const std::string folder = make_scratch_folder("velkor-fuzz-levels-");
    static const std::string in_path = folder + "/in", packed_path = folder + "/packed";
    static segment_pool four(4);

    // Longer inputs add little but time.
    const std::string bytes(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096));
    const unsigned choice = size > 0 ? data[0] : 0;
    arc_set_segment_size(512 * (1 + choice % 4));
    const int level = arc_fastest_level + static_cast<int>(choice / 4 % (arc_best_level - arc_fastest_level + 1));
    write_file(in_path, bytes);

    // Compressors keep their tables from one member to the next, as in a
    // command: kept from one input to the next, they show that too.
    static std::unique_ptr<compressor> alone[arc_best_level + 1], together[arc_best_level + 1];
    if (!alone[level]) alone[level] = std::make_unique<compressor>(level);
    if (!together[level]) together[level] = std::make_unique<compressor>(level, &four);
    const packed one = pack(*alone[level], in_path, bytes.size());
    const packed many = pack(*together[level], in_path, bytes.size());
    if (one.result.incompressible != many.result.incompressible || one.stream != many.stream) std::abort();
    if (one.result.incompressible) return 0;
    if (one.stream.size() >= bytes.size()) std::abort();

    write_file(packed_path, one.stream);
    arc_stream archive;
    if (!archive.open(packed_path.c_str(), arc_stream::access::read)) std::abort();
    arc_header header;
    header.compressed_size = one.result.compressed_size;
    header.uncompressed_size = static_cast<std::uint32_t>(bytes.size());
    string_sink back;
    expand_member(archive, header, back, nullptr);  // an error here is a fault: the stream is bad
    if (back.bytes != bytes) std::abort();
    return 0;
}
