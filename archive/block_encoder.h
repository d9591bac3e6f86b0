// The Huffman block encoder: buffers the literals and matches of the parse
// and writes them as blocks of length-limited canonical Huffman codes. Its bit
// writer gives up, setting `incompressible`, as soon as the output would reach
// the size of the input read so far.
#pragma once
#include <cstdint>

namespace velkor {

extern bool incompressible;

void block_start();
// A literal (c < 256, p ignored) or a match (c = length + 253, p = distance - 1).
void block_put(unsigned c, unsigned p);
// Sends the last block and completes the last byte, unless incompressible.
void block_finish();
// Appends the low n bits of x (n = 0..16), most significant first.
void put_bits(int n, unsigned x);

// The code builders, open for tests. build_tree returns the root: a symbol
// (< n) when fewer than two symbols occur, else a tree node; freq needs room
// for 2n - 1 entries.
int build_tree(int n, std::uint16_t* freq, std::uint8_t* len);
// Canonical codes for the lengths, limited to 16 bits: by one adjustment,
// or when that leaves space over by limiting the lengths anew. Raises
// "Belső hiba." only for lengths that describe no complete code.
void assign_codes(int n, std::uint8_t* len, std::uint16_t* code);

}  // namespace velkor
