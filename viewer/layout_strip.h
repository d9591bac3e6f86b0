// The layout pass before the outline is built: the line breaks, indentation
// and comments between tags are dropped. After a '>' that a line break or a
// TAB follows, white space is dropped up to the next '<'; a comment is left
// out, and the character after its "-->" is taken as it stands (it neither
// ends the dropping nor starts another comment).
#pragma once
#include <cstddef>

namespace velkor {

// Writes the stripped form of the NUL-terminated source, NUL-terminated, to
// destination: at most the source's length + 1 bytes. Destination may be the
// source itself (the pass never writes ahead of what it has read). Returns
// the stripped length.
std::size_t strip_layout(const char* source, char* destination);

// The same pass in place over the length bytes of a text, in the given
// number of chunks run on as many cores; the result is the same for any
// number (at least 1).
std::size_t strip_layout_in_place(char* text, std::size_t length, std::size_t chunks);

}  // namespace velkor
