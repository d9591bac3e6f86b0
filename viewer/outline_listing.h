// The outline of a memory_outline as lines of text for the tools and tests:
// one node per line, in insertion order, in UTF-8.
#pragma once
#include <cstddef>
#include <string>

#include "viewer/memory_outline.h"

namespace velkor {

// "DEPTH\tIMAGE\tCHILDREN\tEXPANDED\tTEXT\n": the depth (0 for the top
// level), the image number, the has-children flag, 1 when the node was
// expanded at least once, and the text in UTF-8 with '\\', TAB, CR and LF
// written as \\, \t, \r and \n.
std::string outline_tsv_line(const memory_outline& outline, std::size_t index);

// Two spaces of indentation per level, then the text written as above.
std::string outline_tree_line(const memory_outline& outline, std::size_t index);

// Every line of the outline, joined.
std::string outline_tsv(const memory_outline& outline);

}  // namespace velkor
