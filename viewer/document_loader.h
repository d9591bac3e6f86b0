// Loading a document into the outline: the file is read whole, decoded from
// UTF-8 when its beginning names "UTF-8", and handed to the outline builder.
#pragma once
#include "viewer/outline_sink.h"

namespace velkor {

// Bytes of the file's beginning that are looked at for "UTF-8".
inline constexpr int document_head_size = 510;

// Builds the outline of the file at path into the sink and returns its
// prolog node, or the null handle. A path that does not exist is created as
// an empty file (and gives an empty outline). A file that cannot be opened
// leaves the sink as it was; one that cannot be held in memory (4 GiB or
// more, or too big for the memory left) gives an empty outline.
NodeHandle load_document(OutlineSink& sink, const char* path);

}  // namespace velkor
