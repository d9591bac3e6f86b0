// The Huffman block encoder: buffers the literals and matches of the parse
// and writes them as blocks of length-limited canonical Huffman codes. Its bit
// writer gives up, setting `incompressible`, as soon as the output would reach
// the size of the input read so far.
//
// One encoder codes one member at a time; each compressor has its own. It
// also codes one segment of a member cut into several (start without an
// input): its blocks then end where the segment does, its output is never
// limited, and its last bits are handed back for the next segment's stream
// to go on from.
#pragma once
#include <cstdint>
#include <memory>

#include "archive/arc_format.h"

namespace velkor::detail {

class byte_sink;
class member_input;

class block_encoder {
public:
    block_encoder();
    ~block_encoder();
    block_encoder(const block_encoder&) = delete;
    block_encoder& operator=(const block_encoder&) = delete;

    // block_start: a new member, whose bytes go to `out` while they stay
    // fewer than the bytes read so far from `input`.
    void start(byte_sink& out, const member_input& input);
    // A segment, whose bytes all go to `out`.
    void start(byte_sink& out);
    // block_put: a literal (c < 256, p ignored) or a match (c = length + 253,
    // p = distance - 1).
    void put(unsigned c, unsigned p);
    // block_finish: sends the last block and completes the last byte, unless
    // incompressible.
    void finish();
    // Sends the symbols put since the last block as a block of their own.
    void end_block();
    // A segment's end: its last block sent and its whole bytes put; the bits
    // after them (fewer than 8) come back left-aligned in a byte.
    struct tail {
        unsigned char bits;
        int count;
    };
    tail finish_segment();

    bool incompressible() const { return incompressible_; }
    // The bytes of the member written so far.
    std::uint32_t compressed_size() const { return compressed_size_; }

    // Appends the low n bits of x (n = 0..16), most significant first.
    void put_bits(int n, unsigned x);

    // The Huffman code of freq: returns the root, a symbol (< n) when fewer
    // than two symbols occur, else a tree node; freq needs room for 2n - 1
    // entries. Open for tests.
    int build_tree(int n, std::uint16_t* freq, std::uint8_t* len);

private:
    void out_flush();
    void emit(unsigned char byte);
    void drain_bits();
    void emit_four();
    void write_bits(int n, unsigned x);
    void sift_down(const std::uint16_t* freq, int i);
    void give_depths(int node, int n, int depth, std::uint8_t* len);
    void count_len_freq();
    void put_len_symbol(int s);
    void write_main_lengths();
    void write_aux_lengths(int n, int nbit, int special);
    void put_position(unsigned p);
    void send_block();

    byte_sink* out_ = nullptr;
    const member_input* input_ = nullptr;
    bool incompressible_ = false;
    std::uint32_t compressed_size_ = 0;

    // The parsed symbols of the block: flag bytes and their groups of up to
    // eight symbols.
    std::unique_ptr<unsigned char[]> sym_buf_;
    std::uint16_t sym_buf_size_ = 0;
    std::uint16_t sym_pos_ = 0;
    std::uint16_t flag_bit_ = 0;
    std::uint16_t flag_pos_ = 0;

    std::uint16_t main_freq_[2 * arc_main_symbols - 1];
    std::uint16_t pos_freq_[2 * arc_pos_symbols - 1];
    std::uint16_t len_freq_[2 * arc_len_symbols - 1];
    std::uint8_t main_len_[arc_main_symbols];
    std::uint16_t main_code_[arc_main_symbols];
    std::uint8_t aux_len_[arc_len_symbols];
    std::uint16_t aux_code_[arc_len_symbols];

    tree_links tree_;
    int heap_[arc_main_symbols + 2];
    int heap_size_ = 0;

    // The bit writer keeps its pending bits left-aligned in a 64-bit word and
    // emits whole bytes into out_buf_, which goes to the sink in chunks.
    std::uint64_t bit_acc_ = 0;
    int bit_count_ = 0;
    unsigned char out_buf_[8192];
    unsigned out_len_ = 0;
};

// Canonical codes for the lengths, limited to 16 bits: by one adjustment,
// or when that leaves space over by limiting the lengths anew. Raises
// "Belső hiba." only for lengths that describe no complete code.
void assign_codes(int n, std::uint8_t* len, std::uint16_t* code);

}  // namespace velkor::detail
