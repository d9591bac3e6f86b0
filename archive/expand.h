// The decompressor of compressed members (method 1).
#pragma once

namespace velkor {

// Decodes the current member until its uncompressed size is produced and
// writes it to arc.file through crc16_write; the archive must stand at the
// member's first data byte and is left at the byte after its data. Bad code
// tables raise "Tábla hiba (n)"; a stream that ends early reads as zero bits.
void expand_member();

}  // namespace velkor
