// The outline of an XML document: the text is searched for tags and their
// closing tags (it is not parsed), and every element becomes a node that
// shows its start tag. Folder nodes for elements whose content begins with a
// tag, leaves "<tag> : text" for elements whose content begins with text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/outline_sink.h"

namespace velkor {

// Every tag text, closing pattern and node line lives in a buffer of this
// size: a longer tag keeps its first 510 characters and gets its '>', a
// longer line is cut after 511 characters.
inline constexpr int outline_buffer_size = 512;
// Characters of an element's text shown in its leaf.
inline constexpr int leaf_text_limit = 256;
// The depth limit the loader passes: elements of the first eight levels are
// expanded.
inline constexpr std::int8_t loader_depth_limit = 8;

// Clears the sink and builds the outline of the NUL-terminated text, which
// is not modified. Returns the prolog node (the document's first tag), or the
// null handle when the text has none or its insertion failed.
NodeHandle build_outline(OutlineSink& sink, const char* text, std::int8_t depth_limit);

// The same over a buffer the caller gives up: the layout pass runs in place,
// so a big document is not held twice, and the pages that the walk has
// passed are given back to the system as it goes. The buffer's content is
// lost; the caller only frees it.
NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::int8_t depth_limit);
// The same when the length of the text before its NUL is known.
NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::size_t length, std::int8_t depth_limit);

// Inserts the element at the start of the chunk and its following siblings
// in the chunk under parent. `depth` is the nesting counter of the whole
// build (one more while a level runs); `leaf_buffer` holds at least
// leaf_text_limit + 1 bytes. The chunk ends at its end or its first NUL.
// Returns the last node inserted at this level or a non-null marker when
// nothing failed; the null handle after a failed insertion.
NodeHandle build_node(OutlineSink& sink, NodeHandle parent, int& depth, std::string_view chunk,
                      char* leaf_buffer, std::int8_t depth_limit);

// The tag at the start of the NUL-terminated source and the pattern of its
// closing tag, into two buffers of outline_buffer_size bytes: `<item id="3">`
// gives `<item id="3">` and `</item>`. Both are empty when the source begins
// with '>', NUL or a byte of 0x7F or above.
void split_tag(const char* source, char* tag_text, char* closing_pattern);

}  // namespace velkor
