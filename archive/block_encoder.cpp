#include "archive/block_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "archive/member_io.h"
#include "platform/w1250.h"

namespace velkor::detail {

namespace {

inline unsigned bit_length(unsigned p) { return static_cast<unsigned>(std::bit_width(p)); }

// Number of lengths less the trailing zeros.
int used_lengths(const std::uint8_t* len, int n) {
    while (n > 0 && len[n - 1] == 0) --n;
    return n;
}

}  // namespace

block_encoder::block_encoder() = default;
block_encoder::~block_encoder() = default;

void block_encoder::out_flush() {
    if (out_len_ > 0) out_->put(out_buf_, out_len_);
    out_len_ = 0;
}

// A byte is written only while the output stays smaller than the input read
// so far; the first one that would not is dropped with all that follow.
inline void block_encoder::emit(unsigned char byte) {
    if (!input_ || compressed_size_ < input_->size()) {
        out_buf_[out_len_++] = byte;
        ++compressed_size_;
        if (out_len_ == sizeof out_buf_) out_flush();
    } else {
        incompressible_ = true;
    }
}

// Emits every whole pending byte.
void block_encoder::drain_bits() {
    while (bit_count_ >= 8) {
        emit(static_cast<unsigned char>(bit_acc_ >> 56));
        bit_acc_ <<= 8;
        bit_count_ -= 8;
    }
}

// Emits four pending bytes at once when all four fit below the input's size
// (the input does not grow while a block is written, so which bytes are
// written does not depend on when they are emitted), else one by one.
[[gnu::noinline]] void block_encoder::emit_four() {
    // The compressed size never passes the uncompressed size, so the
    // difference cannot wrap.
    if ((!input_ || input_->size() - compressed_size_ >= 4) && out_len_ + 4 <= sizeof out_buf_) {
        const auto word = static_cast<std::uint32_t>(bit_acc_ >> 32);
        out_buf_[out_len_] = static_cast<unsigned char>(word >> 24);
        out_buf_[out_len_ + 1] = static_cast<unsigned char>(word >> 16);
        out_buf_[out_len_ + 2] = static_cast<unsigned char>(word >> 8);
        out_buf_[out_len_ + 3] = static_cast<unsigned char>(word);
        out_len_ += 4;
        compressed_size_ += 4;
        if (out_len_ == sizeof out_buf_) out_flush();
        bit_acc_ <<= 32;
        bit_count_ -= 32;
    } else {
        drain_bits();
    }
}

// The symbol writer of a block: bytes leave in fours, which spares a test
// and a branch per byte. `incompressible` may so be set up to three bytes
// late; the block's last symbols are then coded into bytes that are dropped
// anyway, and send_block drains the rest before anyone looks at the flag.
//
// The low n bits of x go to the top of a word by two shifts, which also
// drops the bits above them and leaves nothing at all for n = 0.
[[gnu::always_inline]] inline void block_encoder::write_bits(int n, unsigned x) {
    bit_acc_ |= (static_cast<std::uint64_t>(x) << 48 << (16 - n)) >> bit_count_;
    bit_count_ += n;
    if (bit_count_ >= 32) emit_four();
}

void block_encoder::sift_down(const std::uint16_t* freq, int i) {
    const int k = heap_[i];
    for (int j; (j = 2 * i) <= heap_size_; i = j) {
        if (j < heap_size_ && freq[heap_[j]] > freq[heap_[j + 1]]) ++j;
        if (freq[k] <= freq[heap_[j]]) break;
        heap_[i] = heap_[j];
    }
    heap_[i] = k;
}

void block_encoder::give_depths(int node, int n, int depth, std::uint8_t* len) {
    if (node < n) {
        len[node] = static_cast<std::uint8_t>(depth);
        return;
    }
    give_depths(tree_.left[node], n, depth + 1, len);
    give_depths(tree_.right[node], n, depth + 1, len);
}

void block_encoder::count_len_freq() {
    std::memset(len_freq_, 0, sizeof len_freq_);
    const int n = used_lengths(main_len_, arc_main_symbols);
    for (int i = 0; i < n;) {
        const int k = main_len_[i++];
        if (k != 0) {
            ++len_freq_[k + 2];
            continue;
        }
        int r = 1;
        while (i < n && main_len_[i] == 0) ++i, ++r;
        if (r <= 2) len_freq_[0] = static_cast<std::uint16_t>(len_freq_[0] + r);
        else if (r <= 18) ++len_freq_[1];
        else if (r == 19) ++len_freq_[0], ++len_freq_[1];
        else ++len_freq_[2];
    }
}

inline void block_encoder::put_len_symbol(int s) { put_bits(aux_len_[s], aux_code_[s]); }

void block_encoder::write_main_lengths() {
    const int n = used_lengths(main_len_, arc_main_symbols);
    put_bits(9, static_cast<unsigned>(n));
    for (int i = 0; i < n;) {
        const int k = main_len_[i++];
        if (k != 0) {
            put_len_symbol(k + 2);
            continue;
        }
        int r = 1;
        while (i < n && main_len_[i] == 0) ++i, ++r;
        if (r <= 2) {
            for (int z = 0; z < r; ++z) put_len_symbol(0);
        } else if (r <= 18) {
            put_len_symbol(1);
            put_bits(4, static_cast<unsigned>(r - 3));
        } else if (r == 19) {
            put_len_symbol(0);
            put_len_symbol(1);
            put_bits(4, 15);
        } else {
            put_len_symbol(2);
            put_bits(9, static_cast<unsigned>(r - 20));
        }
    }
}

void block_encoder::write_aux_lengths(int n, int nbit, int special) {
    n = used_lengths(aux_len_, n);
    put_bits(nbit, static_cast<unsigned>(n));
    for (int i = 0; i < n;) {
        const int k = aux_len_[i++];
        if (k <= 6) put_bits(3, static_cast<unsigned>(k));
        else put_bits(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && aux_len_[i] == 0) ++i;
            put_bits(2, static_cast<unsigned>(i - 3));
        }
    }
}

inline void block_encoder::put_position(unsigned p) {
    const unsigned b = bit_length(p);
    write_bits(aux_len_[b], aux_code_[b]);
    if (b >= 2) write_bits(static_cast<int>(b - 1), p);
}

void block_encoder::send_block() {
    int root = build_tree(arc_main_symbols, main_freq_, main_len_);
    const unsigned size = main_freq_[root];
    put_bits(16, size);
    if (root >= arc_main_symbols) {
        assign_codes(arc_main_symbols, main_len_, main_code_);
        count_len_freq();
        const int aux_root = build_tree(arc_len_symbols, len_freq_, aux_len_);
        if (aux_root >= arc_len_symbols) {
            assign_codes(arc_len_symbols, aux_len_, aux_code_);
            write_aux_lengths(arc_len_symbols, 5, 3);
        } else {
            put_bits(5, 0);
            put_bits(5, static_cast<unsigned>(aux_root));
        }
        write_main_lengths();
    } else {
        put_bits(5, 0);
        put_bits(5, 0);
        put_bits(9, 0);
        put_bits(9, static_cast<unsigned>(root));
    }
    root = build_tree(arc_pos_symbols, pos_freq_, aux_len_);
    if (root >= arc_pos_symbols) {
        assign_codes(arc_pos_symbols, aux_len_, aux_code_);
        write_aux_lengths(arc_pos_symbols, 4, -1);
    } else {
        put_bits(4, 0);
        put_bits(4, static_cast<unsigned>(root));
    }

    const unsigned char* p = sym_buf_.get();
    unsigned flags = 0;
    for (unsigned i = 0; i < size && !incompressible_; ++i) {
        if (i % 8 == 0) flags = *p++;
        else flags <<= 1;
        if (flags & 0x80) {
            const unsigned c = p[0] + 256u;
            write_bits(main_len_[c], main_code_[c]);
            put_position(static_cast<unsigned>(p[1]) << 8 | p[2]);
            p += 3;
        } else {
            write_bits(main_len_[*p], main_code_[*p]);
            ++p;
        }
    }
    drain_bits();
    std::memset(main_freq_, 0, arc_main_symbols * sizeof main_freq_[0]);
    std::memset(pos_freq_, 0, arc_pos_symbols * sizeof pos_freq_[0]);
}

void block_encoder::put_bits(int n, unsigned x) {
    write_bits(n, x);
    drain_bits();
}

int block_encoder::build_tree(int n, std::uint16_t* freq, std::uint8_t* len) {
    std::memset(len, 0, static_cast<std::size_t>(n));
    heap_size_ = 0;
    heap_[1] = 0;
    for (int i = 0; i < n; ++i)
        if (freq[i]) heap_[++heap_size_] = i;
    if (heap_size_ < 2) return heap_[1];
    for (int i = heap_size_ / 2; i >= 1; --i) sift_down(freq, i);
    int k = n;
    do {
        const int i = heap_[1];
        heap_[1] = heap_[heap_size_--];
        sift_down(freq, 1);
        const int j = heap_[1];
        freq[k] = static_cast<std::uint16_t>(freq[i] + freq[j]);
        heap_[1] = k;
        sift_down(freq, 1);
        tree_.left[k] = static_cast<std::uint16_t>(i);
        tree_.right[k] = static_cast<std::uint16_t>(j);
        ++k;
    } while (heap_size_ > 1);
    const int root = k - 1;
    std::memset(len, 0, static_cast<std::size_t>(n));
    give_depths(root, n, 0, len);
    return root;
}

namespace {

// Limits the lengths of a complete code to arc_max_code bits so that the code
// stays complete, for the blocks where the one adjustment of assign_codes
// leaves space over. The method of deflate encoders, on the number of codes
// of each length: the lengths beyond the limit are cut to it, which fills
// the code space by less than one slot of the limit's length per code cut
// more than it holds. Then, one slot at a time, the longest code shorter
// than the limit moves down one level and a code of the limit's length
// moves up beside it; each such step gives back exactly one slot. The
// lengths are then handed out again, the shortest to the codes that were
// shortest (a Huffman tree never gives a rarer symbol a shorter code).
// Lengths of no complete code are left to fail in assign_codes.
void limit_lengths(int n, std::uint8_t* len) {
    int count[arc_max_code + 1] = {};
    long excess = -(1L << arc_max_code);  // the slots taken beyond a full code
    for (int k = 0; k < n; ++k) {
        if (len[k] == 0) continue;
        const int l = len[k] < arc_max_code ? len[k] : arc_max_code;
        ++count[l];
        excess += 1L << (arc_max_code - l);
    }
    for (; excess > 0; --excess) {
        int b = arc_max_code - 1;
        while (b > 0 && count[b] == 0) --b;
        if (b == 0 || count[arc_max_code] == 0) return;
        --count[b];
        count[b + 1] += 2;
        --count[arc_max_code];
    }
    if (excess < 0) return;
    std::vector<int> order;
    for (int k = 0; k < n; ++k)
        if (len[k] != 0) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return len[a] < len[b]; });
    int l = 1;
    for (const int k : order) {
        while (count[l] == 0) ++l;
        --count[l];
        len[k] = static_cast<std::uint8_t>(l);
    }
}

}  // namespace

void assign_codes(int n, std::uint8_t* len, std::uint16_t* code) {
    std::vector<std::uint8_t> tree_lengths;  // kept for limit_lengths
    for (int pass = 1;; ++pass) {
        std::uint16_t v = 0;
        int bits = 1;
        for (;; ++bits) {
            v = static_cast<std::uint16_t>(v * 2);
            for (int k = 0; k < n; ++k)
                if (len[k] == bits) code[k] = v++;
            // 2^bits in 16 bits: 0 from 16 bits on, so an overfull or
            // underfull code still ends here within 16 more doublings.
            if (v == static_cast<std::uint16_t>(bits < 16 ? 1u << bits : 0u)) break;
        }
        if (bits <= arc_max_code) return;
        if (pass == 3) arc_raise_general("Belső hiba."_w1250);
        if (pass == 2) {
            // The adjustment left space over: the tree's lengths are limited
            // the other way. Every code the adjustment completes stays as it
            // makes it.
            std::copy(tree_lengths.begin(), tree_lengths.end(), len);
            limit_lengths(n, len);
            continue;
        }
        tree_lengths.assign(len, len + n);

        std::uint16_t counter = 0;
        for (int k = n - 1; k >= 0; --k)
            if (len[k] >= 16) {
                len[k] = 16;
                --counter;
            }
        bool stop = false;
        for (int l = 15; l >= 1 && !stop; --l)
            for (int k = n - 1; k >= 0; --k) {
                if (len[k] != l) continue;
                len[k] = 16;
                --counter;
                if ((static_cast<std::uint32_t>(code[k]) << (16 - l)) <= counter) {
                    stop = true;
                    break;
                }
            }
    }
}

void block_encoder::start(byte_sink& out, const member_input& input) {
    start(out);
    input_ = &input;
}

void block_encoder::start(byte_sink& out) {
    out_ = &out;
    input_ = nullptr;
    incompressible_ = false;
    compressed_size_ = 0;
    std::memset(main_freq_, 0, arc_main_symbols * sizeof main_freq_[0]);
    std::memset(pos_freq_, 0, arc_pos_symbols * sizeof pos_freq_[0]);
    sym_pos_ = 0;
    flag_bit_ = 0;
    bit_acc_ = 0;
    bit_count_ = 0;
    out_len_ = 0;
    // The symbol buffer stays from one member to the next.
    if (!sym_buf_) {
        unsigned size = 65408;
        for (;;) {
            sym_buf_.reset(new (std::nothrow) unsigned char[size]);
            if (sym_buf_) break;
            size = size / 10 * 9;
            if (size < 1000) arc_raise_general("Kevés a memória."_w1250);
        }
        sym_buf_size_ = static_cast<std::uint16_t>(size);
    }
    sym_buf_[0] = 0;
}

void block_encoder::put(unsigned c, unsigned p) {
    flag_bit_ >>= 1;
    if (flag_bit_ == 0) {
        flag_bit_ = 128;
        if (sym_pos_ >= sym_buf_size_ - 24) {
            send_block();
            if (incompressible_) return;
            sym_pos_ = 0;
        }
        flag_pos_ = sym_pos_++;
        sym_buf_[flag_pos_] = 0;
    }
    sym_buf_[sym_pos_++] = static_cast<unsigned char>(c);
    ++main_freq_[c];
    if (c >= 256) {
        sym_buf_[flag_pos_] = static_cast<unsigned char>(sym_buf_[flag_pos_] | flag_bit_);
        sym_buf_[sym_pos_++] = static_cast<unsigned char>(p >> 8);
        sym_buf_[sym_pos_++] = static_cast<unsigned char>(p);
        ++pos_freq_[bit_length(p)];
    }
}

void block_encoder::end_block() {
    if (flag_bit_ == 0) return;  // nothing put since the last block
    send_block();
    sym_pos_ = 0;
    flag_bit_ = 0;
}

block_encoder::tail block_encoder::finish_segment() {
    end_block();
    drain_bits();
    out_flush();
    const tail rest{static_cast<unsigned char>(bit_acc_ >> 56), bit_count_};
    bit_acc_ = 0;
    bit_count_ = 0;
    return rest;
}

void block_encoder::finish() {
    if (!incompressible_) {
        send_block();
        put_bits(7, 0);
    }
    if (incompressible_) out_len_ = 0;  // the member is stored instead
    out_flush();
}

}  // namespace velkor::detail
