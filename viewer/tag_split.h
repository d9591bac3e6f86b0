// Internal to the outline builder (velkor.h leaves it out): one tag of the
// text and the pattern of its closing tag, as the builder's 512-byte
// buffers hold them, and the characters that end a tag's name.
#pragma once
#include <cstddef>

#include "viewer/outline_builder.h"

namespace velkor::detail {

inline constexpr std::size_t tag_limit = outline_buffer_size - 2;   // characters of a tag before its '>'
inline constexpr std::size_t line_limit = outline_buffer_size - 1;  // characters of a node line

// White space after a tag's name ends it: the closing tag of `<a\n b="1">`
// is `</a>`.
inline bool ends_name(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool is_white(char c) { return ends_name(c); }
inline bool ends_name_or_tag(char c) { return c == '>' || ends_name(c); }

struct tag_split {
    char tag[outline_buffer_size];
    char close[outline_buffer_size];
    std::size_t tag_length = 0;
    std::size_t close_length = 0;
    // Characters of the text that the tag text stands for, its '>' included.
    std::size_t source_length = 0;
    // "<name" with the space, TAB or '>' after it, and the pattern "</name>":
    // both are keys of the tag index (a name without '<', nothing cut).
    bool regular = false;
    std::size_t start_key_length = 0;
};

// The tag at pos of a text that ends at end (its NUL or the end of a chunk):
// split_tag's rules, with a quoted value after the name walked whole when
// its closing quote comes before any '<', and both texts cut to the buffers.
void split_at(const char* text, std::size_t pos, std::size_t end, tag_split& out);

}  // namespace velkor::detail
