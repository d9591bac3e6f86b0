#include "archive/block_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "archive/arc_format.h"
#include "platform/w1250.h"

namespace velkor {

bool incompressible = false;

namespace {

unsigned char* sym_buf = nullptr;
std::uint16_t sym_buf_size = 0;
std::uint16_t sym_pos = 0;
std::uint16_t flag_bit = 0;
std::uint16_t flag_pos = 0;

std::uint16_t main_freq[2 * arc_main_symbols - 1];
std::uint16_t pos_freq[2 * arc_pos_symbols - 1];
std::uint16_t len_freq[2 * arc_len_symbols - 1];
std::uint8_t main_len[arc_main_symbols];
std::uint16_t main_code[arc_main_symbols];
std::uint8_t aux_len[arc_len_symbols];
std::uint16_t aux_code[arc_len_symbols];

// The bit writer keeps its pending bits left-aligned in a 64-bit word and
// emits whole bytes into `out`, which goes to the new archive in chunks.
std::uint64_t bit_acc = 0;
int bit_count = 0;
unsigned char out[8192];
unsigned out_len = 0;

void out_flush() {
    if (out_len > 0) std::fwrite(out, 1, out_len, arc.new_archive);
    out_len = 0;
}

// A byte is written only while the output stays smaller than the input read
// so far; the first one that would not is dropped with all that follow.
inline void emit(unsigned char byte) {
    if (arc.compressed_size < arc.uncompressed_size) {
        out[out_len++] = byte;
        ++arc.compressed_size;
        if (out_len == sizeof out) out_flush();
    } else {
        incompressible = true;
    }
}

// Emits every whole pending byte.
void drain_bits() {
    while (bit_count >= 8) {
        emit(static_cast<unsigned char>(bit_acc >> 56));
        bit_acc <<= 8;
        bit_count -= 8;
    }
}

// Emits four pending bytes at once when all four fit below the input's size
// (the input does not grow while a block is written, so which bytes are
// written does not depend on when they are emitted), else one by one.
[[gnu::noinline]] void emit_four() {
    // The compressed size never passes the uncompressed size, so the
    // difference cannot wrap.
    if (arc.uncompressed_size - arc.compressed_size >= 4 && out_len + 4 <= sizeof out) {
        const auto word = static_cast<std::uint32_t>(bit_acc >> 32);
        out[out_len] = static_cast<unsigned char>(word >> 24);
        out[out_len + 1] = static_cast<unsigned char>(word >> 16);
        out[out_len + 2] = static_cast<unsigned char>(word >> 8);
        out[out_len + 3] = static_cast<unsigned char>(word);
        out_len += 4;
        arc.compressed_size += 4;
        if (out_len == sizeof out) out_flush();
        bit_acc <<= 32;
        bit_count -= 32;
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
[[gnu::always_inline]] inline void write_bits(int n, unsigned x) {
    bit_acc |= (static_cast<std::uint64_t>(x) << 48 << (16 - n)) >> bit_count;
    bit_count += n;
    if (bit_count >= 32) emit_four();
}

inline unsigned bit_length(unsigned p) { return static_cast<unsigned>(std::bit_width(p)); }

int heap[arc_main_symbols + 2];
int heap_size = 0;

void sift_down(const std::uint16_t* freq, int i) {
    const int k = heap[i];
    for (int j; (j = 2 * i) <= heap_size; i = j) {
        if (j < heap_size && freq[heap[j]] > freq[heap[j + 1]]) ++j;
        if (freq[k] <= freq[heap[j]]) break;
        heap[i] = heap[j];
    }
    heap[i] = k;
}

void give_depths(int node, int n, int depth, std::uint8_t* len) {
    if (node < n) {
        len[node] = static_cast<std::uint8_t>(depth);
        return;
    }
    give_depths(tree_left[node], n, depth + 1, len);
    give_depths(tree_right[node], n, depth + 1, len);
}

// Number of lengths less the trailing zeros.
int used_lengths(const std::uint8_t* len, int n) {
    while (n > 0 && len[n - 1] == 0) --n;
    return n;
}

void count_len_freq() {
    std::memset(len_freq, 0, sizeof len_freq);
    const int n = used_lengths(main_len, arc_main_symbols);
    for (int i = 0; i < n;) {
        const int k = main_len[i++];
        if (k != 0) {
            ++len_freq[k + 2];
            continue;
        }
        int r = 1;
        while (i < n && main_len[i] == 0) ++i, ++r;
        if (r <= 2) len_freq[0] = static_cast<std::uint16_t>(len_freq[0] + r);
        else if (r <= 18) ++len_freq[1];
        else if (r == 19) ++len_freq[0], ++len_freq[1];
        else ++len_freq[2];
    }
}

inline void put_len_symbol(int s) { put_bits(aux_len[s], aux_code[s]); }

void write_main_lengths() {
    const int n = used_lengths(main_len, arc_main_symbols);
    put_bits(9, static_cast<unsigned>(n));
    for (int i = 0; i < n;) {
        const int k = main_len[i++];
        if (k != 0) {
            put_len_symbol(k + 2);
            continue;
        }
        int r = 1;
        while (i < n && main_len[i] == 0) ++i, ++r;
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

void write_aux_lengths(int n, int nbit, int special) {
    n = used_lengths(aux_len, n);
    put_bits(nbit, static_cast<unsigned>(n));
    for (int i = 0; i < n;) {
        const int k = aux_len[i++];
        if (k <= 6) put_bits(3, static_cast<unsigned>(k));
        else put_bits(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && aux_len[i] == 0) ++i;
            put_bits(2, static_cast<unsigned>(i - 3));
        }
    }
}

inline void put_position(unsigned p) {
    const unsigned b = bit_length(p);
    write_bits(aux_len[b], aux_code[b]);
    if (b >= 2) write_bits(static_cast<int>(b - 1), p);
}

void send_block() {
    int root = build_tree(arc_main_symbols, main_freq, main_len);
    const unsigned size = main_freq[root];
    put_bits(16, size);
    if (root >= arc_main_symbols) {
        assign_codes(arc_main_symbols, main_len, main_code);
        count_len_freq();
        const int aux_root = build_tree(arc_len_symbols, len_freq, aux_len);
        if (aux_root >= arc_len_symbols) {
            assign_codes(arc_len_symbols, aux_len, aux_code);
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
    root = build_tree(arc_pos_symbols, pos_freq, aux_len);
    if (root >= arc_pos_symbols) {
        assign_codes(arc_pos_symbols, aux_len, aux_code);
        write_aux_lengths(arc_pos_symbols, 4, -1);
    } else {
        put_bits(4, 0);
        put_bits(4, static_cast<unsigned>(root));
    }

    const unsigned char* p = sym_buf;
    unsigned flags = 0;
    for (unsigned i = 0; i < size && !incompressible; ++i) {
        if (i % 8 == 0) flags = *p++;
        else flags <<= 1;
        if (flags & 0x80) {
            const unsigned c = p[0] + 256u;
            write_bits(main_len[c], main_code[c]);
            put_position(static_cast<unsigned>(p[1]) << 8 | p[2]);
            p += 3;
        } else {
            write_bits(main_len[*p], main_code[*p]);
            ++p;
        }
    }
    drain_bits();
    std::memset(main_freq, 0, arc_main_symbols * sizeof main_freq[0]);
    std::memset(pos_freq, 0, arc_pos_symbols * sizeof pos_freq[0]);
}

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

void put_bits(int n, unsigned x) {
    write_bits(n, x);
    drain_bits();
}

int build_tree(int n, std::uint16_t* freq, std::uint8_t* len) {
    std::memset(len, 0, static_cast<std::size_t>(n));
    heap_size = 0;
    heap[1] = 0;
    for (int i = 0; i < n; ++i)
        if (freq[i]) heap[++heap_size] = i;
    if (heap_size < 2) return heap[1];
    for (int i = heap_size / 2; i >= 1; --i) sift_down(freq, i);
    int k = n;
    do {
        const int i = heap[1];
        heap[1] = heap[heap_size--];
        sift_down(freq, 1);
        const int j = heap[1];
        freq[k] = static_cast<std::uint16_t>(freq[i] + freq[j]);
        heap[1] = k;
        sift_down(freq, 1);
        tree_left[k] = static_cast<std::uint16_t>(i);
        tree_right[k] = static_cast<std::uint16_t>(j);
        ++k;
    } while (heap_size > 1);
    const int root = k - 1;
    std::memset(len, 0, static_cast<std::size_t>(n));
    give_depths(root, n, 0, len);
    return root;
}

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
        if (pass == 3) arc_raise("Belső hiba."_w1250);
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

void block_start() {
    std::memset(main_freq, 0, arc_main_symbols * sizeof main_freq[0]);
    std::memset(pos_freq, 0, arc_pos_symbols * sizeof pos_freq[0]);
    sym_pos = 0;
    flag_bit = 0;
    bit_acc = 0;
    bit_count = 0;
    out_len = 0;
    if (!sym_buf) {
        unsigned size = 65408;
        while (!(sym_buf = new (std::nothrow) unsigned char[size])) {
            size = size / 10 * 9;
            if (size < 1000) arc_raise("Kevés a memória."_w1250);
        }
        sym_buf_size = static_cast<std::uint16_t>(size);
    }
    sym_buf[0] = 0;
}

void block_put(unsigned c, unsigned p) {
    flag_bit >>= 1;
    if (flag_bit == 0) {
        flag_bit = 128;
        if (sym_pos >= sym_buf_size - 24) {
            send_block();
            if (incompressible) return;
            sym_pos = 0;
        }
        flag_pos = sym_pos++;
        sym_buf[flag_pos] = 0;
    }
    sym_buf[sym_pos++] = static_cast<unsigned char>(c);
    ++main_freq[c];
    if (c >= 256) {
        sym_buf[flag_pos] = static_cast<unsigned char>(sym_buf[flag_pos] | flag_bit);
        sym_buf[sym_pos++] = static_cast<unsigned char>(p >> 8);
        sym_buf[sym_pos++] = static_cast<unsigned char>(p);
        ++pos_freq[bit_length(p)];
    }
}

void block_finish() {
    if (!incompressible) {
        send_block();
        put_bits(7, 0);
    }
    if (incompressible) out_len = 0;  // the member is stored instead
    out_flush();
    delete[] sym_buf;
    sym_buf = nullptr;
    sym_buf_size = 0;
}

}  // namespace velkor
