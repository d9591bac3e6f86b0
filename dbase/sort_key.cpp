#include "dbase/sort_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "values/number_text.h"

namespace velkor::detail {

namespace {

constexpr int group_bits = 7;  // a value's bits go in groups of 7, each byte the group plus 1

// The key bytes of a numeric field's text (width bytes, up to a NUL): a
// class byte (no digits, negative, zero, positive), then the 80 bits of
// the value's exponent and 64-bit mantissa, inverted for a negative value,
// in groups of seven.
void number_key(const unsigned char* text, int width, unsigned char* out) {
    char value_text[64] = {};
    const int length = std::min<int>(static_cast<int>(strnlen(reinterpret_cast<const char*>(text),
                                                              static_cast<std::size_t>(width))),
                                     static_cast<int>(sizeof value_text) - 1);
    std::memcpy(value_text, text, static_cast<std::size_t>(length));
    const bool has_digit = std::any_of(value_text, value_text + length, [](char c) { return c >= '0' && c <= '9'; });
    const long double value = has_digit ? parse_decimal(value_text) : 0.0L;

    enum : unsigned char { none = 1, negative, zero, positive };
    std::uint16_t exponent = 0;
    std::uint64_t mantissa = 0;
    unsigned char kind = zero;
    if (!has_digit || std::isnan(value)) {
        kind = none;
    } else if (value != 0) {
        kind = value < 0 ? negative : positive;
        if (std::isinf(value)) {
            exponent = 0xFFFF;
        } else {
            int e = 0;
            const long double m = std::frexp(std::fabs(value), &e);  // in [0.5, 1)
            exponent = static_cast<std::uint16_t>(e + 20000);       // e lies within +-16500
            mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
        }
        if (kind == negative) {
            exponent = static_cast<std::uint16_t>(~exponent);
            mantissa = ~mantissa;
        }
    }
    out[0] = kind;
    // 84 bits in twelve groups: 4 zero bits, the exponent, the mantissa.
    for (int g = 0; g < numeric_key_size - 1; ++g) {
        const int low = (numeric_key_size - 2 - g) * group_bits;  // the group's lowest bit, counted from the end
        std::uint32_t bits = 0;
        for (int b = group_bits - 1; b >= 0; --b) {
            const int bit = low + b;
            const std::uint32_t one = bit < 64 ? static_cast<std::uint32_t>(mantissa >> bit & 1)
                                      : bit < 80 ? static_cast<std::uint32_t>(exponent >> (bit - 64) & 1)
                                                 : 0;
            bits = bits << 1 | one;
        }
        out[g + 1] = static_cast<unsigned char>(bits + 1);
    }
}

}  // namespace

sort_key::sort_key(std::vector<key_field> fields) : fields_(std::move(fields)) {
    for (const key_field& f : fields_) {
        numbers_ = numbers_ || f.numeric;
        width_ += f.numeric ? numeric_key_size : f.width;
    }
}

int key_reader::next() {
    for (; field_ != end_; ++field_, field_start_ += field_[-1].width, at_ = 0, in_number_ = false) {
        if (!field_->numeric) {
            if (at_ >= field_->width) continue;
            if (reach_ >= 0 && field_start_ + at_ >= reach_) return -1;  // the reach ends here
            const unsigned char b = record_[field_->offset + at_];
            if (b == 0) continue;
            ++at_;
            return fold_ ? fold_[b] : b;
        }
        if (reach_ >= 0 && field_start_ >= reach_) return -1;
        if (!in_number_) {
            number_key(record_ + field_->offset, field_->width, number_);
            in_number_ = true;
        }
        if (at_ < numeric_key_size) return number_[at_++];
    }
    return -1;
}

int compare_keys(const unsigned char* a, const unsigned char* b, const sort_key& key, const unsigned char* fold,
                 int reach) {
    key_reader x(a, key, fold, reach), y(b, key, fold, reach);
    for (;;) {
        const int p = x.next(), q = y.next();
        if (p != q) return p < q ? -1 : 1;
        if (p < 0) return 0;
    }
}

}  // namespace velkor::detail
