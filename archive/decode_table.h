// Decoding tables for canonical Huffman codes: a lookup table indexed by the
// next `tablebits` bits of the stream, and overflow trees (nodes numbered
// from the alphabet's size up) for longer codes.
#pragma once
#include <cstdint>

#include "archive/arc_format.h"

namespace velkor::detail {

// Builds the table of 2^tablebits entries for the code lengths of nchar
// symbols. An entry is a symbol (< nchar) or the node of `tree` under which
// longer codes continue. Lengths that do not form a complete code raise one of
// "Tábla hiba (1)" to "Tábla hiba (5)"; codes that would overfill the code
// space are never reached and ignored.
void build_table(int nchar, const std::uint8_t* lengths, int tablebits, std::uint16_t* table, tree_links& tree);

}  // namespace velkor::detail
