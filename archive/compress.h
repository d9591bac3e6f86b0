// The LZSS compressor: parses a member's file into literals and matches over
// a 4096-byte window and hands them to its block encoder.
//
// A compressor codes one member at a time and keeps its tables from one
// member to the next; threads that compress at once each have their own.
#pragma once
#include <cstdint>
#include <memory>

#include "archive/block_encoder.h"

namespace velkor {

class arc_progress;
class byte_sink;
class member_input;
struct match_trie;

// What became of one member.
struct compression {
    bool incompressible;  // the output reached the input's size: store the file instead
    std::uint32_t compressed_size;
};

class compressor {
public:
    // The match finder's tables; raises "Kevés a memória." when they cannot
    // be had.
    compressor();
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
    std::unique_ptr<match_trie> trie_;
    block_encoder encoder_;
};

}  // namespace velkor
