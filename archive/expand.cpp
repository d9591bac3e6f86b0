// Decoding one member is a loop over blocks: a block header (its symbol count
// and three code-length tables, each turned into a lookup table by
// build_table) and then its symbols, literals and matches, copied through a
// history buffer. The stream is read most significant bit first through a
// 64-bit bit buffer. Past the member's data the buffer is filled with zero
// bits, so that it can always look ahead; a member that uses any of them has
// run past its data and is damaged. The output stops at the declared size.
#include "archive/expand.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "archive/arc_format.h"
#include "archive/arc_progress.h"
#include "archive/arc_stream.h"
#include "archive/decode_table.h"
#include "archive/member_io.h"
#include "platform/w1250.h"

namespace velkor::detail {

namespace {

constexpr int main_bits = 12;  // main lookup table: the top 12 bits of the stream
constexpr int aux_bits = 8;    // code-length and position tables: the top 8 bits

// The history buffer is a multiple of the 4096-byte window, so a match never
// reaches past it; it is written out in full when it fills.
constexpr std::uint32_t ring_size = 16 * arc_window;
constexpr std::uint32_t ring_mask = ring_size - 1;

inline std::uint64_t load_be64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

class bit_reader {
public:
    void start(arc_stream& file, std::uint32_t length) {
        file_ = &file;
        left_ = length;
        p_ = end_ = buffer_;
        bits_ = 0;
        count_ = 0;
        padding_ = 0;
        refill();
    }

    // At least 56 bits are valid after a refill. Raises "Hibás tömörített
    // adat!" once bits past the member's data have been used.
    void refill() {
        check();
        if (count_ > 56) return;
        if (end_ - p_ >= 8) {
            bits_ |= load_be64(p_) >> count_;
            p_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            if (p_ == end_ && !load()) {
                padding_ += 64 - count_;  // zero bits that are not in the stream
                count_ = 64;
                return;
            }
            bits_ |= static_cast<std::uint64_t>(*p_++) << (56 - count_);
            count_ += 8;
        }
    }

    unsigned peek16() const { return static_cast<unsigned>(bits_ >> 48); }
    std::uint64_t window() const { return bits_; }
    void drop(int n) {
        bits_ <<= n;
        count_ -= n;
    }
    // The next n bits (0..16) as a number, taken from the stream.
    unsigned get(int n) {
        refill();
        if (n == 0) return 0;
        const auto v = static_cast<unsigned>(bits_ >> (64 - n));
        drop(n);
        return v;
    }
    void check() const {
        if (count_ < padding_) arc_raise("Hibás tömörített adat!"_w1250);
    }
    // Moves the archive past the member's bytes that were not loaded.
    std::uint32_t unread() const { return left_; }

private:
    bool load() {
        if (left_ == 0) return false;
        const std::size_t want = left_ < sizeof buffer_ ? left_ : sizeof buffer_;
        const std::size_t n = file_->read(buffer_, want);
        if (n == 0) {
            if (file_->failed()) arc_raise("Olvasási hiba!"_w1250);
            left_ = 0;  // the archive ends early: zero bits from here on
            return false;
        }
        left_ -= static_cast<std::uint32_t>(n);
        p_ = buffer_;
        end_ = buffer_ + n;
        return true;
    }

    arc_stream* file_ = nullptr;
    std::uint32_t left_ = 0;  // member bytes not yet loaded
    unsigned char buffer_[16384];
    const unsigned char* p_ = buffer_;
    const unsigned char* end_ = buffer_;
    std::uint64_t bits_ = 0;  // left-aligned
    int count_ = 0;           // valid bits in bits_
    int padding_ = 0;         // the last of them, zeros put after the data
};

// One member's decoding: the bit reader, the current block's tables and
// their overflow trees.
class decoder {
public:
    // Decodes the member's bytes through the history buffer `out` (ring_size
    // bytes and eight more), writing them out as it fills.
    void run(arc_stream& archive, const arc_header& header, unsigned char* out, byte_sink& sink,
             arc_progress* progress);
    // Member bytes that the bit reader never loaded.
    std::uint32_t unread() const { return in_.unread(); }

private:
    unsigned walk_tree(unsigned node, unsigned limit, int skip);
    template <std::size_t L, std::size_t T>
    int read_length_count(int nn, int nbit, std::uint8_t (&len)[L], std::uint16_t (&table)[T]);
    void read_aux_lengths(int nn, int nbit, int special);
    void read_main_lengths();
    void read_block_header();
    unsigned read_main_symbol();
    unsigned read_position();

    bit_reader in_;
    std::uint16_t block_left_ = 0;
    std::uint8_t main_len_[arc_main_symbols];
    std::uint16_t main_table_[1 << main_bits];
    std::uint8_t aux_len_[arc_len_symbols];
    std::uint16_t aux_table_[1 << aux_bits];
    tree_links tree_;
};

// Follows an overflow tree from `node` with the stream bits after the first
// `skip` ones.
unsigned decoder::walk_tree(unsigned node, unsigned limit, int skip) {
    std::uint64_t bits = in_.window() << skip;
    for (int depth = 0; node >= limit && depth < 64; ++depth, bits <<= 1)
        node = (bits >> 63) ? tree_.right[node] : tree_.left[node];
    return node;
}

[[noreturn]] void past_alphabet() { arc_raise("Tábla hiba (1)"_w1250); }

// The count of lengths that follow, at most nn. A count of 0 names the one
// symbol of the table, which then takes no bits: the table is made here and
// 0 returned.
template <std::size_t L, std::size_t T>
int decoder::read_length_count(int nn, int nbit, std::uint8_t (&len)[L], std::uint16_t (&table)[T]) {
    const int n = static_cast<int>(in_.get(nbit));
    if (n == 0) {
        const unsigned s = in_.get(nbit);
        if (s >= static_cast<unsigned>(nn)) past_alphabet();
        std::memset(len, 0, sizeof len);
        for (auto& e : table) e = static_cast<std::uint16_t>(s);
    }
    if (n > nn) past_alphabet();
    return n;
}

// Lengths of the code-length or position alphabet; after the entry with index
// special - 1, a 2-bit count of inserted zero lengths.
void decoder::read_aux_lengths(int nn, int nbit, int special) {
    const int n = read_length_count(nn, nbit, aux_len_, aux_table_);
    if (n == 0) return;
    int i = 0;
    while (i < n) {
        in_.refill();
        const unsigned w = in_.peek16();
        unsigned s = w >> 13;
        if (s == 7)
            for (unsigned mask = 1u << 12; mask & w; mask >>= 1) ++s;
        in_.drop(s < 7 ? 3 : static_cast<int>(s) - 3);
        aux_len_[i++] = static_cast<std::uint8_t>(s);
        if (i == special)
            for (unsigned z = in_.get(2); z > 0; --z) aux_len_[i++] = 0;
    }
    for (; i < nn; ++i) aux_len_[i] = 0;
    build_table(nn, aux_len_, aux_bits, aux_table_, tree_);
}

void decoder::read_main_lengths() {
    const int n = read_length_count(arc_main_symbols, 9, main_len_, main_table_);
    if (n == 0) return;
    int i = 0;
    while (i < n) {
        in_.refill();
        unsigned s = aux_table_[in_.peek16() >> 8];
        if (s >= static_cast<unsigned>(arc_len_symbols)) s = walk_tree(s, arc_len_symbols, aux_bits);
        in_.drop(aux_len_[s]);
        if (s >= 3) {
            main_len_[i++] = static_cast<std::uint8_t>(s - 2);
            continue;
        }
        const unsigned run = s == 0 ? 1 : s == 1 ? in_.get(4) + 3 : in_.get(9) + 20;
        if (run > static_cast<unsigned>(arc_main_symbols - i)) past_alphabet();
        std::memset(main_len_ + i, 0, run);
        i += static_cast<int>(run);
    }
    std::memset(main_len_ + i, 0, static_cast<std::size_t>(arc_main_symbols - i));
    build_table(arc_main_symbols, main_len_, main_bits, main_table_, tree_);
}

void decoder::read_block_header() {
    block_left_ = static_cast<std::uint16_t>(in_.get(16));
    read_aux_lengths(arc_len_symbols, 5, 3);
    read_main_lengths();
    read_aux_lengths(arc_pos_symbols, 4, -1);
}

// The bit buffer holds at least 56 bits on entry: enough for a main code,
// a position code and its extra bits.
inline unsigned decoder::read_main_symbol() {
    if (block_left_ == 0) {
        read_block_header();
        in_.refill();
    }
    --block_left_;
    unsigned j = main_table_[in_.peek16() >> 4];
    if (j >= static_cast<unsigned>(arc_main_symbols)) j = walk_tree(j, arc_main_symbols, main_bits);
    in_.drop(main_len_[j]);
    return j;
}

inline unsigned decoder::read_position() {
    unsigned j = aux_table_[in_.peek16() >> 8];
    if (j >= static_cast<unsigned>(arc_pos_symbols)) j = walk_tree(j, arc_pos_symbols, aux_bits);
    in_.drop(aux_len_[j]);
    if (j <= 1) return j;
    const auto extra = static_cast<unsigned>(in_.window() >> (64 - (j - 1)));
    in_.drop(static_cast<int>(j - 1));
    return (1u << (j - 1)) + extra;
}

// Writes produced bytes, with one progress step per 4096 bytes (the last,
// partial run of bytes gets its step after it).
void flush(const unsigned char* bytes, std::uint32_t count, byte_sink& sink, arc_progress* progress) {
    while (count >= static_cast<std::uint32_t>(arc_window)) {
        if (progress) progress->step();
        sink.put(bytes, arc_window);
        bytes += arc_window;
        count -= arc_window;
    }
    if (count > 0) {
        sink.put(bytes, count);
        if (progress) progress->step();
    }
}

void decoder::run(arc_stream& archive, const arc_header& header, unsigned char* const out, byte_sink& sink,
                  arc_progress* progress) {
    in_.start(archive, header.compressed_size);
    block_left_ = 0;
    const std::uint64_t size = header.uncompressed_size;
    std::uint32_t i = 0;
    std::uint64_t produced = 0;
    while (produced < size) {
        in_.refill();
        const unsigned s = read_main_symbol();
        if (s < 256) {
            out[i++] = static_cast<unsigned char>(s);
            ++produced;
            if (i == ring_size) {
                in_.check();  // nothing decoded from bits that are not there goes out
                flush(out, ring_size, sink, progress);
                i = 0;
            }
            continue;
        }
        std::uint32_t length = s - (256 - arc_min_match);
        // A match may not reach past the declared size.
        if (length > size - produced) length = static_cast<std::uint32_t>(size - produced);
        produced += length;
        const std::uint32_t distance = read_position() + 1;
        std::uint32_t from = (i - distance) & ring_mask;
        if (from < i && i + length + 8 <= ring_size) {
            // Clear of the ring's end: eight bytes at a time where the source
            // stays behind the bytes being written (the last chunk may run up
            // to 7 bytes into output not produced yet, which is rewritten).
            unsigned char* dst = out + i;
            const unsigned char* src = out + from;
            if (distance >= 8) {
                for (std::uint32_t k = 0; k < length; k += 8) std::memcpy(dst + k, src + k, 8);
            } else {
                for (std::uint32_t k = 0; k < length; ++k) dst[k] = src[k];
            }
            i += length;
            continue;
        }
        // Byte by byte across the ring's end: a match may overlap the bytes it
        // produces.
        while (length > 0) {
            const std::uint32_t room = ring_size - (i > from ? i : from);
            std::uint32_t n = length < room ? length : room;
            length -= n;
            for (; n > 0; --n) out[i++] = out[from++];
            from &= ring_mask;
            if (i == ring_size) {
                in_.check();
                flush(out, ring_size, sink, progress);
                i = 0;
            }
        }
    }
    in_.check();
    flush(out, i, sink, progress);
}

}  // namespace

void expand_member(arc_stream& archive, const arc_header& header, byte_sink& out, arc_progress* progress) {
    std::unique_ptr<decoder> state(new (std::nothrow) decoder);
    // Eight bytes beyond the ring take the overshoot of word-wise copies.
    std::unique_ptr<unsigned char[]> ring(new (std::nothrow) unsigned char[ring_size + 8]);
    if (!state || !ring) arc_raise_general("Kevés a memória."_w1250);
    // History before the first byte reads as zeros.
    std::memset(ring.get(), 0, ring_size + 8);
    state->run(archive, header, ring.get(), out, progress);
    // A member whose stream ended before its data: the next header follows the data.
    const std::uint32_t rest = state->unread();
    if (rest > 0 && !archive.skip(rest)) arc_raise("Olvasási hiba!"_w1250);
}

}  // namespace velkor::detail
