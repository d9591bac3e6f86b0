// A second decoder of compressed members, written plainly from the format
// (bit by bit, codes looked up by walking the canonical code) and sharing
// nothing with the module's, so that a stream both decode alike is in the
// format and not merely in what the module's decoder accepts.
#pragma once
#include <cstdint>
#include <string>

namespace velkor::test::reference {

// The `size` bytes the stream holds; throws std::runtime_error for a stream
// that is not in the format (a table that is no code, a symbol count past
// the block, a match before the first byte, bits needed past the stream).
std::string expand(const std::string& stream, std::uint32_t size);

}  // namespace velkor::test::reference
