// Any bytes compressed and expanded again come back unchanged, or the encoder
// gives up (the member is then stored).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "archive/member_io.h"

namespace {

struct string_sink final : velkor::detail::byte_sink {
    std::string bytes;
    void put(const unsigned char* p, std::size_t n) override { bytes.append(reinterpret_cast<const char*>(p), n); }
};

// The result of fclose counts too, since buffered bytes may reach the disk only then, and a short
// file would make the later comparisons meaningless.
void write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkor;
    using namespace velkor::detail;
    // The process id keeps fuzzers running side by side from overwriting each other's files; being
    // static, the name is built once and reused for every input.
    static const std::string in_path = (std::filesystem::temp_directory_path() / ("velkor-fuzz-rt-" + std::to_string(getpid()) + ".in")).string();
    static const std::string packed_path = in_path + ".packed";
    // Kept from one input to the next, so a member is also compressed with whatever state the
    // previous one left behind.
    static compressor packer;
    write_file(in_path, data, size);

    arc_stream in;
    if (!in.open(in_path.c_str(), arc_stream::access::read)) std::abort();
    member_input input(in);
    string_sink packed;
    const compression result = packer.compress_member(input, packed, nullptr);
    // Checked before the result is looked at: even when the encoder gives up, it must have read
    // the whole input.
    if (input.size() != size || in.failed()) std::abort();

    if (!result.incompressible) {
        if (packed.bytes.size() != result.compressed_size) std::abort();
        write_file(packed_path, packed.bytes.data(), packed.bytes.size());
        arc_stream archive;
        if (!archive.open(packed_path.c_str(), arc_stream::access::read)) std::abort();
        arc_header header;
        // The packed file holds the bare stream with no header before it, so the two sizes are
        // filled in by hand.
        header.compressed_size = result.compressed_size;
        header.uncompressed_size = static_cast<std::uint32_t>(size);
        string_sink back;
        expand_member(archive, header, back, nullptr);  // an error here is a fault: the encoder wrote a bad stream
        // Sizes are compared first, so memcmp never runs past a shorter result.
        if (back.bytes.size() != size || std::memcmp(back.bytes.data(), data, size) != 0) std::abort();
        const auto* bytes = reinterpret_cast<const unsigned char*>(back.bytes.data());
        // Seeded with 0xFFFF and inverted at the end, the CRC of the decoded bytes must equal the
        // one gathered from the input.
        if ((crc16_update(0xFFFF, bytes, size) ^ 0xFFFF) != input.crc()) std::abort();
        std::remove(packed_path.c_str());
    }
    std::remove(in_path.c_str());
    return 0;
}
