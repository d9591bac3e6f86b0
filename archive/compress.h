// The LZSS compressor: parses the open input file into literals and matches
// over a 4096-byte window and hands them to the block encoder.
#pragma once

namespace velkor {

// Compresses arc.file into arc.new_archive at its position, reading through
// crc16_read. On return the input is read to its end, or `incompressible` is
// set and the output written is to be discarded.
void compress_member();

}  // namespace velkor
