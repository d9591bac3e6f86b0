// The match finder of the compression levels: hash chains over the 4096-byte
// window, keyed by the next three bytes. Each position is linked to the last
// earlier one of the same key; a search walks from the nearest back.
//
// Positions count from the start of the text being coded, which holds the
// history first. A search is made before its position is put in, so a link
// reached is never one overwritten by a later position of the same slot.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "archive/arc_format.h"

namespace velkor::detail {

class hash_chains {
public:
    static constexpr int hash_bits = 15;

    hash_chains() : head_(new std::int32_t[1 << hash_bits]), prev_(new std::int32_t[arc_window]) {}

    // A new text: nothing is linked.
    void reset(const unsigned char* text) {
        text_ = text;
        std::fill(head_.get(), head_.get() + (1 << hash_bits), none);
    }

    // Links the position; the text holds three bytes there.
    void insert(int pos) {
        std::int32_t& head = head_[hash(pos)];
        prev_[pos & (arc_window - 1)] = head;
        head = pos;
    }

    // The longest string before `pos` that matches it, up to `limit` bytes
    // (limit >= 3), looking at `depth` strings at most and stopping at one of
    // `nice` bytes. Returns its length (below 3: none) and its distance.
    int longest(int pos, int limit, int depth, int nice, int& distance) const {
        int best = arc_min_match - 1;
        const unsigned char* const here = text_ + pos;
        for (std::int32_t cand = head_[hash(pos)]; depth-- > 0 && pos - cand <= arc_window;
             cand = prev_[cand & (arc_window - 1)]) {
            const unsigned char* const there = text_ + cand;
            if (there[best] != here[best] || there[0] != here[0]) continue;
            const int length = common_length(there, here, limit);
            if (length > best) {
                best = length;
                distance = pos - cand;
                if (length >= nice || length >= limit) break;
            }
        }
        return best;
    }

    // The longest string of each distance class (the distances that share a
    // position symbol, and so cost the same): a class farther back may cost
    // less than a nearer one. In increasing distance, at most one per class;
    // returns their count. The walk stops at a string of `nice` bytes.
    template <class Match>
    int by_class(int pos, int limit, int depth, int nice, Match* out) const {
        int count = 0, best = arc_min_match - 1, klass = -1;
        const unsigned char* const here = text_ + pos;
        for (std::int32_t cand = head_[hash(pos)]; depth-- > 0 && pos - cand <= arc_window;
             cand = prev_[cand & (arc_window - 1)]) {
            const int distance = pos - cand;
            const int k = std::bit_width(static_cast<unsigned>(distance - 1));
            if (k != klass) {
                klass = k;
                best = arc_min_match - 1;
            }
            const unsigned char* const there = text_ + cand;
            if (there[best] != here[best] || there[0] != here[0]) continue;
            const int length = common_length(there, here, limit);
            if (length <= best) continue;
            if (best >= arc_min_match) --count;  // a longer one of the same class
            best = length;
            out[count++] = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)};
            if (length >= nice || length >= limit) break;
        }
        return count;
    }

private:
    static constexpr std::int32_t none = -2 * arc_window;  // farther than any distance

    std::uint32_t hash(int pos) const {
        const unsigned char* p = text_ + pos;
        const std::uint32_t key = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
        return (key * 0x9E3779B1u) >> (32 - hash_bits);
    }

    // How far the strings agree, up to limit.
    static int common_length(const unsigned char* a, const unsigned char* b, int limit) {
        int i = 0;
        for (; i + 8 <= limit; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) {
                const std::uint64_t d = x ^ y;
                const int first =
                    std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
                return i + first / 8;
            }
        }
        while (i < limit && a[i] == b[i]) ++i;
        return i;
    }

    const unsigned char* text_ = nullptr;
    std::unique_ptr<std::int32_t[]> head_;
    std::unique_ptr<std::int32_t[]> prev_;  // by position modulo the window
};

}  // namespace velkor::detail
