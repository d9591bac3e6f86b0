// A member compressed at a level 1 to 9: its file is cut into segments of
// 256 KiB, coded apart (on the pool's threads, or here when there is no
// pool) and joined bit to bit into one stream in their order. Each segment's
// matches reach back into the window's worth of bytes before it, and its
// blocks end where it does, so the stream is one valid member, the same
// whatever the threads.
#pragma once

#include "archive/compress.h"

namespace velkor::detail {

class segment_coder;
class segment_pool;

// As compressor::compress_member, the segments coded by `own` when there is
// no pool: incompressible as soon as the stream would reach the size of the
// bytes its segments hold, before any of that goes to `out`.
compression compress_in_segments(int level, segment_pool* pool, segment_coder* own, member_input& input,
                                 byte_sink& out, arc_progress* progress);

}  // namespace velkor::detail
