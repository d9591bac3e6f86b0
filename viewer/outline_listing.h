// The outline of a memory_outline as lines of text for the tools and tests:
// one node per line, in insertion order, in UTF-8.
#pragma once
#include <cstddef>
#include <string>

#include "viewer/memory_outline.h"

namespace velkor {

enum class listing_form {
    // "DEPTH\tIMAGE\tCHILDREN\tEXPANDED\tTEXT": the depth (0 for the top
    // level), the image number, the has-children flag 0 or 1, and 1 when the
    // node was expanded at least once.
    tsv,
    // Two spaces of indentation per level, then the text.
    tree,
};

// Appends the line of one node, ending in "\n". The text is converted to
// UTF-8 with '\\', TAB, CR and LF written as \\, \t, \r and \n, so that a node
// is always one line.
void append_outline_line(const memory_outline& outline, std::size_t index, listing_form form, std::string& out);

// Every line of the outline.
std::string outline_listing(const memory_outline& outline, listing_form form = listing_form::tsv);

}  // namespace velkor
