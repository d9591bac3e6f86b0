// Internal to the outline builder (velkor.h leaves it out): the outline of
// a whole document. The top level before the root (the declaration, the
// instructions, comments and the DOCTYPE) is read on the text as written;
// from the root on, the layout pass runs and the element walk builds the
// root element's outline.
#pragma once
#include <cstdint>
#include <string_view>

#include "viewer/outline_sink.h"

namespace velkor::detail {

// Clears the sink and builds the outline of text; returns the document's
// first node. The stripped text goes to the start of `buffer` (of the
// text's length + 2 bytes), or, with in_place, where the root stands in the
// text itself (then `buffer` is the text, whose pages the walk gives back
// as it passes them). Without use_index every search is a plain one.
NodeHandle build_document(OutlineSink& sink, std::string_view text, char* buffer, bool in_place,
                          std::int8_t depth_limit, bool use_index);

}  // namespace velkor::detail
