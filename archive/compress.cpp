// Matches are found with a Patricia trie over the strings of the window. Each
// node keeps the most recent window position that passes through it; a new
// position is written only on the path actually walked, and a negative value
// marks a node whose ancestors still have to receive it: it percolates
// towards the root when a later insertion or deletion passes by. When the
// previous position matched at least four bytes, the next string's place is
// found from that match's successor leaf without a search from the root.
//
// Node numbers: 1..4095 internal nodes (from a free list), 4096 + b the root
// of strings beginning with byte b, and 4096..8191 also the leaves, one per
// window position. Children are found through hash chains keyed by parent
// and next byte; a node has at most one child per byte, so the spread of the
// hash changes speed, never a match. All node and position arithmetic fits
// 16 bits.
#include "archive/compress.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "archive/arc_format.h"
#include "archive/arc_progress.h"
#include "archive/member_io.h"
#include "archive/segment_compress.h"
#include "archive/segment_pool.h"
#include "platform/w1250.h"

namespace velkor::detail {

namespace {

constexpr int window_size = 2 * arc_window + arc_max_match;  // 8448
constexpr int nodes = arc_window + 256;                       // 4352
constexpr int bucket_bits = 15;
// Chain links: the nodes, then the heads of the hash chains, then one head
// for each pair of first bytes.
constexpr int root_head = 2 * arc_window + (1 << bucket_bits);
constexpr int links = root_head + (1 << 16);

// Multiplicative hashing spreads the few byte values of text and the
// clustered node numbers evenly, which keeps chains short.
constexpr std::uint32_t bucket_factor = 0x9E3779B1u;
inline int bucket(int parent, int byte) {
    const std::uint32_t key = static_cast<std::uint32_t>(parent << 8 | byte);
    return static_cast<int>((key * bucket_factor) >> (32 - bucket_bits)) + 2 * arc_window;
}

// A chain is searched by parent alone, so two children of one parent must
// never share a bucket: keys that differ by d < 256 differ by d times the
// factor modulo 2^32, which must be at least a bucket's width either way.
constexpr bool siblings_never_share_a_bucket() {
    for (std::uint32_t d = 1; d < 256; ++d) {
        const std::uint32_t r = d * bucket_factor;
        if (std::min(r, 0u - r) < (1u << (32 - bucket_bits))) return false;
    }
    return true;
}
static_assert(siblings_never_share_a_bucket());

inline std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// c ? a : b by masks: the compiler keeps it free of a branch where the
// condition cannot be predicted.
[[gnu::always_inline]] inline int choose(bool c, int a, int b) { return b ^ ((a ^ b) & -static_cast<int>(c)); }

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

}  // namespace

// Depths and child counts never pass 255 in use (a count of 256 behaves as it
// would modulo 256: it is only tested after a decrement), so they take a byte
// each, which keeps more of the trie in the first-level cache.
//
// Every child hangs in a doubly linked chain, so that adding, moving and
// removing one takes no branch. The children of internal nodes are in hash
// chains keyed by parent and next byte. A child of a root has a chain of its
// own, headed by the two bytes its strings begin with: the first step of a
// search is one read, whose place is known from the text alone. (Counts and
// the XOR of the children are also written for roots, and never read:
// roots never go.)
struct match_trie {
    std::uint8_t node_depth[nodes];
    std::uint8_t child_count[nodes];
    std::int16_t node_pos[nodes];
    std::int16_t child_xor[nodes];
    std::int16_t node_parent[2 * arc_window];
    std::int32_t chain_prev[2 * arc_window];  // a node, or a chain head
    std::int16_t chain_next[links];

    void init() {
        for (int b = 0; b < 256; ++b) {
            node_depth[arc_window + b] = 1;
            node_pos[arc_window + b] = 0;
        }
        std::memset(node_parent + arc_window, 0, arc_window * sizeof node_parent[0]);
        for (int i = 1; i < arc_window - 1; ++i) chain_next[i] = i16(i + 1);
        chain_next[arc_window - 1] = 0;
        std::memset(chain_next + 2 * arc_window, 0, (links - 2 * arc_window) * sizeof chain_next[0]);
    }

    // The child of the internal node `parent` that continues with `byte`, or 0.
    [[gnu::always_inline]] inline int find_child(int parent, int byte) {
        int child = chain_next[bucket(parent, byte)];
        node_parent[0] = i16(parent);  // the sentinel that ends the chain
        while (node_parent[child] != parent) child = chain_next[child];
        return child;
    }

    // The child of a root whose strings begin with `pair`, or 0.
    [[gnu::always_inline]] inline int root_child(int pair) const { return chain_next[root_head + pair]; }

    // Puts `child` at the front of the chain headed by `head`.
    [[gnu::always_inline]] inline void link_child(int parent, int head, int child) {
        const int first = chain_next[head];
        chain_next[head] = i16(child);
        chain_next[child] = i16(first);
        chain_prev[first] = child;
        chain_prev[child] = head;
        node_parent[child] = i16(parent);
        ++child_count[parent];
        child_xor[parent] = i16(child_xor[parent] ^ child);
    }
    [[gnu::always_inline]] inline void add_child(int parent, int byte, int child) {
        link_child(parent, bucket(parent, byte), child);
    }
    [[gnu::always_inline]] inline void add_root_child(int pair, int child) {
        link_child(arc_window + (pair >> 8), root_head + pair, child);
    }

    // Node `to` takes the place of `from` among the children of `parent`.
    [[gnu::always_inline]] inline void replace_child(int parent, int from, int to) {
        child_xor[parent] = i16(child_xor[parent] ^ from ^ to);
        const int before = chain_prev[from];
        chain_prev[to] = before;
        chain_next[before] = i16(to);
        const int after = chain_next[from];
        chain_next[to] = i16(after);
        chain_prev[after] = to;
    }

    // Takes `child` from the children of `parent` (its parent's count is the
    // caller's).
    [[gnu::always_inline]] inline void remove_child(int parent, int child) {
        child_xor[parent] = i16(child_xor[parent] ^ child);
        const int before = chain_prev[child];
        const int after = chain_next[child];
        chain_next[before] = i16(after);
        chain_prev[after] = before;
    }
};

namespace {

// Once per 4096 bytes: the window moves back by 4096 and is refilled.
// Returns the number of bytes read.
[[gnu::noinline]] std::int32_t slide_window(unsigned char* window, member_input& input, arc_progress* progress) {
    std::memmove(window, window + arc_window, arc_window + arc_max_match);
    const auto n = static_cast<std::int32_t>(input.read(window + arc_window + arc_max_match, arc_window));
    if (progress) progress->step();
    return n;
}

// The parse state of one compression. It is a local object whose address
// never escapes and whose member functions are all inlined, so that the
// compiler keeps the fields in registers across the whole parse loop (byte
// stores into the trie cannot make it reload them).
struct parser {
    match_trie& tree;
    unsigned char* window;
    block_encoder& encoder;
    member_input& input;
    arc_progress* progress;
    int cur_pos = 0;
    std::int32_t bytes_left = 0;
    std::int32_t match_len = 0;
    int match_pos = 0;
    int free_node = 1;

    // The first two bytes of the string at a window position: the key of a
    // root's child.
    [[gnu::always_inline]] inline int pair_at(int pos) const { return window[pos] << 8 | window[pos + 1]; }

    // A new internal node between `old` and its parent, at depth match_len.
    [[gnu::always_inline]] inline void split_node(int old) {
        const int fresh = free_node;
        free_node = tree.chain_next[fresh];
        tree.child_count[fresh] = 0;
        tree.child_xor[fresh] = 0;
        const int parent = tree.node_parent[old];
        tree.replace_child(parent, old, fresh);
        tree.node_parent[fresh] = i16(parent);
        tree.node_depth[fresh] = static_cast<std::uint8_t>(match_len);
        tree.node_pos[fresh] = i16(cur_pos);
        tree.add_child(fresh, window[match_pos + match_len], old);
        tree.add_child(fresh, window[cur_pos + match_len], cur_pos);
    }

    // The position cur_pos reaches `node` and the ancestors still waiting
    // for a position; the first ancestor that is not waiting is marked as
    // waiting for cur_pos (a root keeps 0). Mostly none or one is waiting:
    // the first two are written without a branch (an unchanged value
    // written back where nothing changes).
    [[gnu::always_inline]] inline void bring_up(int node) {
        const int up = tree.node_parent[node];  // for a root, some other number: then written back unchanged
        const int node_pos = tree.node_pos[node], up_pos = tree.node_pos[up];
        const bool waits = node_pos < 0, up_waits = waits & (up_pos < 0);
        const int mark_node = choose(node < arc_window, -cur_pos, 0), mark_up = choose(up < arc_window, -cur_pos, 0);
        tree.node_pos[node] = i16(choose(waits, cur_pos, mark_node));
        tree.node_pos[up] = i16(choose(up_waits, cur_pos, choose(waits, mark_up, up_pos)));
        if (!up_waits) return;
        int ancestor = tree.node_parent[up];
        while (tree.node_pos[ancestor] < 0) {
            tree.node_pos[ancestor] = i16(cur_pos);
            ancestor = tree.node_parent[ancestor];
        }
        tree.node_pos[ancestor] = i16(ancestor < arc_window ? -cur_pos : 0);
    }

    // A window position as a number below cur_pos (positions are kept as
    // 4096..8191; those not below cur_pos are from the previous round).
    [[gnu::always_inline]] inline int unwrapped(int pos) const { return pos - (pos >= cur_pos ? arc_window : 0); }

    // The position `newest` of a node that goes passes to `node` and the
    // ancestors still waiting for a position, each keeping the newest that
    // reaches it; the first one not waiting is marked as waiting for that
    // (a root keeps 0). As in bring_up, the first two are written without a
    // branch.
    [[gnu::always_inline]] inline void pass_up(int node, int newest) {
        const int up = tree.node_parent[node];
        const int node_pos = tree.node_pos[node], up_pos = tree.node_pos[up];
        const bool waits = node_pos < 0, up_waits = waits & (up_pos < 0);
        const int at_node = std::max(newest, unwrapped(node_pos < 0 ? -node_pos : node_pos));
        const int at_up = std::max(at_node, unwrapped(up_pos < 0 ? -up_pos : up_pos));
        tree.node_pos[node] = i16(choose(waits, at_node | arc_window, choose(node < arc_window, -(at_node | arc_window), 0)));
        tree.node_pos[up] = i16(choose(up_waits, at_up | arc_window,
                                       choose(waits, choose(up < arc_window, -(at_up | arc_window), 0), up_pos)));
        if (!up_waits) return;
        newest = at_up;
        int ancestor = tree.node_parent[up];
        int pos;
        while ((pos = tree.node_pos[ancestor]) < 0) {
            newest = std::max(newest, unwrapped(-pos));
            tree.node_pos[ancestor] = i16(newest | arc_window);
            ancestor = tree.node_parent[ancestor];
        }
        newest = std::max(newest, unwrapped(pos));
        tree.node_pos[ancestor] = i16(ancestor < arc_window ? -(newest | arc_window) : 0);  // a root keeps 0
    }

    // Inserts the string at cur_pos, leaving the longest match in match_len and
    // match_pos.
    [[gnu::always_inline]] inline void insert_string() {
        int parent, child;
        if (match_len >= 4) {
            --match_len;
            child = (match_pos + 1) | arc_window;
            while (tree.node_parent[child] == 0) child = tree.chain_next[child];  // a replaced leaf points to its successor
            parent = tree.node_parent[child];
            while (tree.node_depth[parent] >= match_len) {
                child = parent;
                parent = tree.node_parent[parent];
            }
            bring_up(parent);
        } else {
            parent = window[cur_pos] + arc_window;
            const int pair = pair_at(cur_pos);
            child = tree.root_child(pair);
            if (child == 0) {
                tree.add_root_child(pair, cur_pos);
                match_len = 1;
                return;
            }
            match_len = 2;
        }
        for (;;) {
            int limit;
            if (child >= arc_window) {
                limit = arc_max_match;
                match_pos = child;
            } else {
                limit = tree.node_depth[child];
                match_pos = tree.node_pos[child] < 0 ? -tree.node_pos[child] : tree.node_pos[child];
            }
            if (match_pos >= cur_pos) match_pos -= arc_window;
            if (match_len < limit) {
                match_len = common_length(window + cur_pos, window + match_pos, match_len, limit);
                if (match_len < limit) {
                    split_node(child);
                    return;
                }
            }
            if (match_len >= arc_max_match) break;
            tree.node_pos[child] = i16(cur_pos);
            parent = child;
            child = tree.find_child(parent, window[cur_pos + match_len]);
            if (child == 0) {
                tree.add_child(parent, window[cur_pos + match_len], cur_pos);
                return;
            }
            ++match_len;
        }
        // A full-length match: the new leaf replaces the old one.
        tree.replace_child(parent, child, cur_pos);
        tree.node_parent[cur_pos] = i16(parent);
        tree.node_parent[child] = 0;
        tree.chain_next[child] = i16(cur_pos);
    }

    // Removes the leaf cur_pos, the string that has just left the window.
    [[gnu::always_inline]] inline void delete_string() {
        const int parent = tree.node_parent[cur_pos];
        if (parent == 0) return;
        tree.remove_child(parent, cur_pos);
        tree.node_parent[cur_pos] = 0;
        if (parent >= arc_window || --tree.child_count[parent] > 1) return;

        // The parent has one child left and goes; its position moves up to
        // its ancestors, each keeping the newest position that reaches it.
        int parent_pos = tree.node_pos[parent] < 0 ? -tree.node_pos[parent] : tree.node_pos[parent];
        if (parent_pos >= cur_pos) parent_pos -= arc_window;
        pass_up(tree.node_parent[parent], parent_pos);
        const int remaining = tree.child_xor[parent];  // its only child
        tree.remove_child(parent, remaining);
        const int grandparent = tree.node_parent[parent];
        tree.replace_child(grandparent, parent, remaining);
        tree.node_parent[remaining] = i16(grandparent);
        tree.node_parent[parent] = 0;
        tree.chain_next[parent] = i16(free_node);
        free_node = parent;
    }

    // Inlined into the parse loop: a call per byte would cost more than some of
    // the trie updates it makes.
    [[gnu::always_inline]] inline void advance() {
        --bytes_left;
        if (++cur_pos == 2 * arc_window) {
            bytes_left += slide_window(window, input, progress);
            cur_pos = arc_window;
        }
        delete_string();
        insert_string();
    }

    // Parses the whole input into the encoder.
    [[gnu::always_inline]] inline void run() {
        bytes_left = static_cast<std::int32_t>(input.read(window + arc_window, arc_window + arc_max_match));
        if (progress) progress->step();
        match_len = 0;
        cur_pos = arc_window;
        insert_string();
        if (match_len > bytes_left) match_len = bytes_left;

        while (bytes_left > 0 && !encoder.incompressible()) {
            const std::int32_t prev_len = match_len;
            const int prev_pos = match_pos;
            advance();
            if (match_len > bytes_left) match_len = bytes_left;
            if (match_len > prev_len || prev_len < arc_min_match) {
                encoder.put(window[cur_pos - 1], 0);
            } else {
                encoder.put(static_cast<unsigned>(prev_len + (256 - arc_min_match)),
                            static_cast<unsigned>(cur_pos - prev_pos - 2) & (arc_window - 1));
                for (std::int32_t n = prev_len - 1; n > 0; --n) advance();
                if (match_len > bytes_left) match_len = bytes_left;
            }
        }
    }
};

}  // namespace

// Zeroed once, so that no field is ever read before it was written (the
// counts and child XORs of the roots are updated and never looked at).
compressor::compressor(int level, segment_pool* pool)
    : level_(level), pool_(pool && pool->running() ? pool : nullptr) {
    if (level_ == 0) trie_.reset(new (std::nothrow) match_trie());
    else if (!pool_) coder_.reset(new (std::nothrow) segment_coder());
    if (!trie_ && !coder_ && !pool_) arc_raise_general("Kevés a memória."_w1250);
}

compressor::~compressor() = default;

compression compressor::compress_member(member_input& input, byte_sink& out, arc_progress* progress) {
    if (level_ != 0) return compress_in_segments(level_, pool_, coder_.get(), input, out, progress);
    // Zeroed, so that the bytes compared past the end of the input are the
    // same on every run and the output depends on the input alone.
    std::unique_ptr<unsigned char, decltype(&std::free)> text(
        static_cast<unsigned char*>(std::calloc(window_size, 1)), &std::free);
    if (!text) arc_raise_general("Kevés a memória."_w1250);
    trie_->init();
    encoder_.start(out, input);

    parser{*trie_, text.get(), encoder_, input, progress}.run();
    encoder_.finish();
    return {encoder_.incompressible(), encoder_.compressed_size()};
}

}  // namespace velkor::detail
