// The viewer's test seams, for the tests and the fuzz targets; not part of
// the library's interface, and not installed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "viewer/outline_sink.h"

namespace velkor {

// build_outline without the tag index, by plain searches only. It gives the
// same outline, slower; the tests and the fuzz targets check the index
// against it.
NodeHandle build_outline_unindexed(OutlineSink& sink, const char* text, std::int8_t depth_limit);

// Chunks of at least this many bytes (4 MiB unless set) for the passes that
// split a big document (parallel_chunks.h), run on threads of their own or
// all on the calling thread, so that small texts go through the split too.
// Set it while no pass runs.
void set_chunking(std::size_t smallest_chunk, bool on_threads);
void reset_chunking();

}  // namespace velkor
