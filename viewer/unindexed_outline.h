// A test seam, not part of the library's interface (velkor.h leaves it out):
// build_outline without the tag index, by plain searches only. It gives the
// same outline, slower; the tests and the fuzz targets check the index
// against it.
#pragma once
#include <cstdint>

#include "viewer/outline_sink.h"

namespace velkor {

NodeHandle build_outline_unindexed(OutlineSink& sink, const char* text, std::int8_t depth_limit);

}  // namespace velkor
