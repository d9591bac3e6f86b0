// Any bytes compressed and expanded again come back unchanged, or the encoder
// gives up (the member is then stored).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/arc_format.h"
#include "archive/block_encoder.h"
#include "archive/compress.h"
#include "archive/expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkor;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size ? size : 1, "rb");
    std::FILE* packed = std::tmpfile();
    std::FILE* out = std::tmpfile();
    if (!in || !packed || !out) std::abort();
    if (size == 0) std::fgetc(in);  // an empty stream

    crc16_make_table();
    arc.file = in;
    arc.new_archive = packed;
    arc.compressed_size = arc.uncompressed_size = 0;
    arc.crc = 0xFFFF;
    incompressible = false;
    compress_member();
    const std::uint16_t crc = arc.crc;
    if (arc.uncompressed_size != size) std::abort();

    if (!incompressible) {
        const std::uint32_t packed_size = arc.compressed_size;
        std::fflush(packed);
        std::rewind(packed);
        arc.archive = packed;
        arc.file = out;
        arc.to_stdout = true;
        arc.compressed_size = packed_size;
        arc.uncompressed_size = static_cast<std::uint32_t>(size);
        arc.crc = 0xFFFF;
        expand_member();  // an error here is a fault: the encoder wrote a bad stream
        if (arc.crc != crc) std::abort();
        std::vector<std::uint8_t> back(size);
        std::fflush(out);
        std::rewind(out);
        if (std::fread(back.data(), 1, size, out) != size || std::memcmp(back.data(), data, size) != 0) std::abort();
    }
    arc.file = arc.archive = arc.new_archive = nullptr;
    arc.to_stdout = false;
    std::fclose(in);
    std::fclose(packed);
    std::fclose(out);
    return 0;
}
