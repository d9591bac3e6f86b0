// The match finder as it stood before its tables were reorganised for
// speed, kept only as a reference: the compressor must produce exactly its
// token stream, and finder_differential_test compares the two on varied data.
// The code is the original, moved into its own namespace.
#include "tests/archive/reference_compress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "archive/arc_format.h"
#include "archive/block_encoder.h"
#include "archive/member_io.h"
#include "platform/w1250.h"

namespace velkor::test::reference {

namespace {

constexpr int window_size = 2 * arc_window + arc_max_match;  // 8448
constexpr int nodes = arc_window + 256;                       // 4352
constexpr int bucket_bits = 14;
constexpr int buckets_end = 2 * arc_window + (1 << bucket_bits);  // bucket heads follow the nodes

// The trie lives as long as the process. Depths and child counts never pass
// 255 in use (a count of 256 behaves as it would modulo 256); they are kept
// 16 bits wide so that their stores cannot alias the parse state.
std::uint16_t node_depth[nodes];
std::uint16_t child_count[nodes];
std::int16_t node_pos[nodes];
std::int16_t node_parent[2 * arc_window];
std::int16_t chain_prev[2 * arc_window];
std::int16_t chain_next[buckets_end];

unsigned char* window = nullptr;
member_input* input = nullptr;
block_encoder* encoder = nullptr;
int cur_pos = 0;
std::int32_t bytes_left = 0;
std::int32_t match_len = 0;
int match_pos = 0;
int free_node = 0;

inline int bucket(int q, int ch) {
    return ((q ^ ch << 6) & ((1 << bucket_bits) - 1)) + 2 * arc_window;
}
inline std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

void init_trie() {
    for (int b = 0; b < 256; ++b) {
        node_depth[arc_window + b] = 1;
        node_pos[arc_window + b] = 0;
    }
    std::memset(node_parent + arc_window, 0, arc_window * sizeof node_parent[0]);
    free_node = 1;
    for (int i = 1; i < arc_window - 1; ++i) chain_next[i] = i16(i + 1);
    chain_next[arc_window - 1] = 0;
    std::memset(chain_next + 2 * arc_window, 0, (buckets_end - 2 * arc_window) * sizeof chain_next[0]);
}

[[gnu::always_inline]] inline int find_child(int q, int ch) {
    int r = chain_next[bucket(q, ch)];
    node_parent[0] = i16(q);
    while (node_parent[r] != q) r = chain_next[r];
    return r;
}

[[gnu::always_inline]] inline void add_child(int q, int ch, int r) {
    const int h = bucket(q, ch);
    const int t = chain_next[h];
    chain_next[h] = i16(r);
    chain_next[r] = i16(t);
    chain_prev[t] = i16(r);
    chain_prev[r] = i16(h);
    node_parent[r] = i16(q);
    ++child_count[q];
}

// The first index from `from` on, below `limit`, where the two strings
// differ, or `limit`. Both strings lie in the window with room for 8 bytes
// past `limit`: limit is at most 256 and the look-ahead holds 256 bytes.
[[gnu::always_inline]] inline int common_length(const unsigned char* a, const unsigned char* b, int from, int limit) {
    int i = from;
    while (i + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const std::uint64_t d = x ^ y;
            const int first = std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
            return std::min(limit, i + first / 8);
        }
        i += 8;
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

// Puts node `to` in the place of `from` in its hash chain.
[[gnu::always_inline]] inline void take_place(int from, int to) {
    int t = chain_prev[from];
    chain_prev[to] = i16(t);
    chain_next[t] = i16(to);
    t = chain_next[from];
    chain_next[to] = i16(t);
    chain_prev[t] = i16(to);
}

[[gnu::always_inline]] inline void unlink(int r) {
    const int t = chain_prev[r];
    const int u = chain_next[r];
    chain_next[t] = i16(u);
    chain_prev[u] = i16(t);
}

// A new internal node between `old` and its parent, at depth match_len.
[[gnu::always_inline]] inline void split_node(int old) {
    const int n = free_node;
    free_node = chain_next[n];
    child_count[n] = 0;
    take_place(old, n);
    node_parent[n] = node_parent[old];
    node_depth[n] = static_cast<std::uint16_t>(match_len);
    node_pos[n] = i16(cur_pos);
    add_child(n, window[match_pos + match_len], old);
    add_child(n, window[cur_pos + match_len], cur_pos);
}

// Inserts the string at cur_pos, leaving the longest match in match_len and
// match_pos.
[[gnu::always_inline]] inline void insert_string() {
    int q, r;
    if (match_len >= 4) {
        --match_len;
        r = (match_pos + 1) | arc_window;
        while (node_parent[r] == 0) r = chain_next[r];  // a replaced leaf points to its successor
        q = node_parent[r];
        while (node_depth[q] >= match_len) {
            r = q;
            q = node_parent[q];
        }
        int t = q;
        while (node_pos[t] < 0) {
            node_pos[t] = i16(cur_pos);
            t = node_parent[t];
        }
        if (t < arc_window) node_pos[t] = i16(-cur_pos);
    } else {
        q = window[cur_pos] + arc_window;
        const int ch = window[cur_pos + 1];
        r = find_child(q, ch);
        if (r == 0) {
            add_child(q, ch, cur_pos);
            match_len = 1;
            return;
        }
        match_len = 2;
    }
    for (;;) {
        int j;
        if (r >= arc_window) {
            j = arc_max_match;
            match_pos = r;
        } else {
            j = node_depth[r];
            match_pos = node_pos[r] < 0 ? -node_pos[r] : node_pos[r];
        }
        if (match_pos >= cur_pos) match_pos -= arc_window;
        if (match_len < j) {
            match_len = common_length(window + cur_pos, window + match_pos, match_len, j);
            if (match_len < j) {
                split_node(r);
                return;
            }
        }
        if (match_len >= arc_max_match) break;
        node_pos[r] = i16(cur_pos);
        q = r;
        r = find_child(q, window[cur_pos + match_len]);
        if (r == 0) {
            add_child(q, window[cur_pos + match_len], cur_pos);
            return;
        }
        ++match_len;
    }
    // A full-length match: the new leaf replaces the old one.
    take_place(r, cur_pos);
    node_parent[cur_pos] = i16(q);
    node_parent[r] = 0;
    chain_next[r] = i16(cur_pos);
}

// Removes the leaf cur_pos, the string that has just left the window.
[[gnu::always_inline]] inline void delete_string() {
    if (node_parent[cur_pos] == 0) return;
    unlink(cur_pos);
    const int r = node_parent[cur_pos];
    node_parent[cur_pos] = 0;
    if (r >= arc_window || --child_count[r] > 1) return;

    // r has one child left and goes; its position moves up to its ancestors.
    int t = node_pos[r] < 0 ? -node_pos[r] : node_pos[r];
    if (t >= cur_pos) t -= arc_window;
    int s = t;
    int q = node_parent[r];
    int u;
    while ((u = node_pos[q]) < 0) {
        u = -u;
        if (u >= cur_pos) u -= arc_window;
        if (u > s) s = u;
        node_pos[q] = i16(s | arc_window);
        q = node_parent[q];
    }
    if (q < arc_window) {
        if (u >= cur_pos) u -= arc_window;
        if (u > s) s = u;
        node_pos[q] = i16(-(s | arc_window));
    }
    s = find_child(r, window[t + node_depth[r]]);
    unlink(s);
    take_place(r, s);
    node_parent[s] = node_parent[r];
    node_parent[r] = 0;
    chain_next[r] = i16(free_node);
    free_node = r;
}

void advance() {
    --bytes_left;
    if (++cur_pos == 2 * arc_window) {
        std::memmove(window, window + arc_window, arc_window + arc_max_match);
        bytes_left += static_cast<std::int32_t>(input->read(window + arc_window + arc_max_match, arc_window));
        cur_pos = arc_window;
    }
    delete_string();
    insert_string();
}

}  // namespace

compression compress_member(member_input& in, byte_sink& out) {
    // Zeroed, so that the bytes compared past the end of the input are the
    // same on every run and the output depends on the input alone.
    std::unique_ptr<unsigned char, decltype(&std::free)> text(
        static_cast<unsigned char*>(std::calloc(window_size, 1)), &std::free);
    if (!text) arc_raise("Kevés a memória."_w1250);
    window = text.get();
    input = &in;
    const auto coder = std::make_unique<block_encoder>();
    encoder = coder.get();
    init_trie();
    encoder->start(out, in);

    bytes_left = static_cast<std::int32_t>(input->read(window + arc_window, arc_window + arc_max_match));
    match_len = 0;
    cur_pos = arc_window;
    insert_string();
    if (match_len > bytes_left) match_len = bytes_left;

    while (bytes_left > 0 && !encoder->incompressible()) {
        const std::int32_t prev_len = match_len;
        const int prev_pos = match_pos;
        advance();
        if (match_len > bytes_left) match_len = bytes_left;
        if (match_len > prev_len || prev_len < arc_min_match) {
            encoder->put(window[cur_pos - 1], 0);
        } else {
            encoder->put(static_cast<unsigned>(prev_len + (256 - arc_min_match)),
                         static_cast<unsigned>(cur_pos - prev_pos - 2) & (arc_window - 1));
            for (std::int32_t n = prev_len - 1; n > 0; --n) advance();
            if (match_len > bytes_left) match_len = bytes_left;
        }
    }
    encoder->finish();
    const compression result{encoder->incompressible(), encoder->compressed_size()};
    window = nullptr;
    input = nullptr;
    encoder = nullptr;
    return result;
}

}  // namespace velkor::test::reference
