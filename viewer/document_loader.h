// Loading a document into the outline: the file is read whole, made into
// the program's single-byte text by the encoding its beginning shows
// (viewer/document_encoding.h), and handed to the outline builder.
#pragma once
#include <cstdint>

#include "platform/file_constants.h"
#include "viewer/outline_sink.h"

namespace velkor {

// How the viewer shares a document while it reads it: others may read,
// write and delete it meanwhile.
inline constexpr std::uint32_t document_share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Builds the outline of the file at path into the sink and returns the
// document's first node, or the null handle. Only an existing file is
// opened: a path that does not exist, or one that cannot be opened or read,
// leaves the outline empty and creates nothing. So does a file that cannot
// be held in memory (4 GiB or more, or too big for the memory left).
NodeHandle load_document(OutlineSink& sink, const char* path);

}  // namespace velkor
