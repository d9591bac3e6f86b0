// The LZSS compressor: parses a member's file into literals and matches over
// a 4096-byte window and hands them to its block encoder. Its level 0 is the
// exact compressor, whose parse is the longest match at every step, found
// with a trie; levels 1 (fastest) to 9 (smallest) write the same format with
// a parse of their own, in segments that several threads code at once
// (segment_compress.h).
//
// A compressor codes one member at a time and keeps its tables from one
// member to the next; threads that compress at once each have their own.
#pragma once
#include <cstdint>
#include <memory>

#include "archive/block_encoder.h"

namespace velkor {

class arc_progress;

namespace detail {

class byte_sink;
class member_input;
class segment_coder;
class segment_pool;
struct match_trie;

// What became of one member.
struct compression {
    bool incompressible;  // the output reached the input's size: store the file instead
    std::uint32_t compressed_size;
};

class compressor {
public:
    // The match finder's tables; raises "Kevés a memória." when they cannot
    // be had. Levels 1 to 9 code their segments on the pool's threads when
    // there is one, else on the caller's.
    explicit compressor(int level = 0, segment_pool* pool = nullptr);
    ~compressor();
    compressor(const compressor&) = delete;
    compressor& operator=(const compressor&) = delete;

    // Compresses the whole file into `out`, reading it through `input` (so
    // that its CRC and size grow as it is read), with one progress step per
    // 4096 bytes read (none when progress is null). When incompressible is
    // set, the file was not read to its end and what went to `out` is to be
    // discarded.
    compression compress_member(member_input& input, byte_sink& out, arc_progress* progress);

private:
    int level_;
    segment_pool* pool_;
    std::unique_ptr<match_trie> trie_;
    block_encoder encoder_;
    std::unique_ptr<segment_coder> coder_;  // levels 1 to 9, without a pool
};

}  // namespace detail
}  // namespace velkor
