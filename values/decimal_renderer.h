// The writing half of the conversions: the exact value of an extended
// number rounded at a decimal place, and its printf-style fixed-point text.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "values/binary_float.h"

namespace velkor::detail::number_text {

// How the digits past the last place asked count: rounding to nearest with
// ties to even, or not at all.
enum class tie_rule { to_even, truncate };

struct fixed_digits {
    bool negative = false;
    value_kind kind = value_kind::zero;
    std::string whole{"0"};  // integer digits, at least one
    std::string fraction;    // the first decimals that the exact value has
    long long zeros = 0;     // then this many zeros up to the decimals asked
};

// |x| rounded to `decimals` >= 0 places.
fixed_digits render_digits(long double x, long long decimals, tie_rule tie);

// Writes into a buffer of `size` bytes, cutting what does not fit; counts
// everything, written or not.
struct bounded_writer {
    char* out;
    std::size_t size;
    std::size_t used = 0;   // characters written
    long long length = 0;   // characters of the whole text

    void put(char c, long long count = 1) {
        length += count;
        while (count-- > 0 && used + 1 < size) out[used++] = c;
    }
    void put(const std::string& s) {
        length += static_cast<long long>(s.size());
        const std::size_t room = size > used + 1 ? size - used - 1 : 0;
        const std::size_t k = std::min(room, s.size());
        std::memcpy(out + used, s.data(), k);
        used += k;
    }
    int finish() {
        if (size > 0) out[used] = '\0';
        return static_cast<int>(used);
    }
};

// The printf rendering: its length, and the text when a writer is given.
long long fixed_text(long double value, int width, int decimals, bounded_writer* w);

}  // namespace velkor::detail::number_text
