// Finding a node of the outline by its text: the search button of the viewer,
// and finding the next or the previous match from the selected node (F3,
// Shift+F3).
#pragma once
#include "viewer/outline_sink.h"

namespace velkor {

// Characters of a node's text that take part in the search: read with this
// capacity into a buffer of search_buffer_size bytes.
inline constexpr int search_text_capacity = 250;
inline constexpr int search_buffer_size = 256;

// In every search the pattern is upper-cased by the caller with the ANSI
// upper-casing, and a node matches when its text, upper-cased the same way,
// contains it; an empty pattern matches every node.

// The first node, in pre-order from start (start, its subtree, then each
// following sibling of start with its subtree; never above start's level),
// that matches. The null handle when none does or start is null.
NodeHandle search_nodes(const OutlineView& view, NodeHandle start, const char* pattern);

// The node after `node` in document order: its first child, else its next
// sibling, else the next sibling of its nearest ancestor that has one. Null
// after the last node.
NodeHandle node_after(const OutlineView& view, NodeHandle node);

// The first match after `from` in document order, going on from the first
// node once the last one is passed, so that `from` itself is tested last.
// With `from` null the whole outline is searched from its first node on,
// that node first. Null when no node matches.
NodeHandle find_next(const OutlineView& view, NodeHandle from, const char* pattern);

// The same backwards: the last match before `from`, else the last match of
// the outline (which may be `from` itself); with `from` null, the last match.
NodeHandle find_previous(const OutlineView& view, NodeHandle from, const char* pattern);

// The node's text, at most capacity - 1 characters and a NUL; "" when it has
// none. Returns buffer.
char* node_text(const OutlineView& view, NodeHandle node, char* buffer, int capacity);

}  // namespace velkor
