// Finding a node of the outline by its text: the search button of the viewer.
#pragma once
#include "viewer/outline_sink.h"

namespace velkor {

// Characters of a node's text that take part in the search: read with this
// capacity into a buffer of search_buffer_size bytes.
inline constexpr int search_text_capacity = 250;
inline constexpr int search_buffer_size = 256;

// The first node, in pre-order from start (start, its subtree, then each
// following sibling of start with its subtree; never above start's level),
// whose text upper-cased with the ANSI upper-casing contains the pattern,
// which the caller has upper-cased the same way. The null handle when none
// does or start is null; an empty pattern matches start.
NodeHandle search_nodes(const OutlineView& view, NodeHandle start, const char* pattern);

// The node's text, at most capacity - 1 characters and a NUL; "" when it has
// none. Returns buffer.
char* node_text(const OutlineView& view, NodeHandle node, char* buffer, int capacity);

}  // namespace velkor
