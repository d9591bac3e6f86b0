/*
 * Decodes a compressed stream block by block into a string that also serves as the window for
 * matches. Each block is a 16-bit symbol count, three code tables and then the symbols; the first
 * table serves only to read the second, which codes literals and match lengths, and the third
 * codes match positions. One bit reader is passed by reference through all of it, so the order of
 * the calls is the order of the fields, and a read out of turn would shift everything after it.
 * Malformed input ends in an exception, never in a partial result.
 */
#include "tests/archive/reference_expand.h"

#include <stdexcept>
#include <vector>

namespace velkor::test::reference {

namespace {

// Takes bits from the highest of each byte down: with a first byte of 0xA0, get(3) gives 5. It
// keeps a reference to the string, which must outlive it.
class bits {
public:
    explicit bits(const std::string& s) : s_(s) {}
    unsigned get(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            if (at_ / 8 >= s_.size()) throw std::runtime_error("bits past the stream");
            const unsigned byte = static_cast<unsigned char>(s_[at_ / 8]);
            v = v << 1 | ((byte >> (7 - at_ % 8)) & 1u);
            ++at_;
        }
        return v;
    }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

// A canonical code: lengths per symbol; one symbol of length 0 and no other
// is the table that names a single symbol, read with no bits.
struct code {
    std::vector<int> lengths;
    int single = -1;
    std::vector<int> count;    // codes of each length
    std::vector<int> symbols;  // by length, then in symbol order

    // Checks that the lengths make a complete code and sorts the symbols.
    void finish() {
        if (single >= 0) return;
        double kraft = 0;
        count.assign(17, 0);
        for (const int l : lengths)
            if (l) kraft += 1.0 / (1u << l), ++count[static_cast<std::size_t>(l)];
        // The exact comparison holds because sums of these powers of two have no rounding in a
        // double: lengths 1, 2, 2 give 0.5 + 0.25 + 0.25. Lengths that are all zero give 0 and are
        // refused too.
        if (kraft != 1.0) throw std::runtime_error("lengths that are no complete code");
        for (int l = 1; l <= 16; ++l)
            for (std::size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == l) symbols.push_back(static_cast<int>(s));
    }

    // The codes of one length are consecutive, after those of the shorter
    // lengths shifted left by one.
    int read(bits& in) const {
        if (single >= 0) return single;
        int value = 0, first = 0, index = 0;
        for (int l = 1; l <= 16; ++l) {
            value |= static_cast<int>(in.get(1));
            const int n = count[static_cast<std::size_t>(l)];
            // For lengths 1, 2, 2 the bits 1, 0 fail at length 1, which leaves index 1 and first
            // 2; at length 2 the value is 2, so the result is symbols[1].
            if (value - first < n) return symbols[static_cast<std::size_t>(index + value - first)];
            index += n;
            first = (first + n) << 1;
            value <<= 1;
        }
        throw std::runtime_error("no code");
    }
};

// Code-length or position lengths: 0..6 in 3 bits, 7..16 as 111, ones and a zero.
code read_small_table(bits& in, int symbols, int count_bits, bool zero_field) {
    code c;
    c.lengths.assign(static_cast<std::size_t>(symbols), 0);
    const int n = static_cast<int>(in.get(count_bits));
    if (n == 0) {
        c.single = static_cast<int>(in.get(count_bits));
        if (c.single >= symbols) throw std::runtime_error("single symbol past the alphabet");
        return c;
    }
    if (n > symbols) throw std::runtime_error("too many lengths");
    for (int i = 0; i < n;) {
        int l = static_cast<int>(in.get(3));
        if (l == 7)
            while (in.get(1)) ++l;
        if (l > 16) throw std::runtime_error("length over 16");
        c.lengths[static_cast<std::size_t>(i++)] = l;
        // Asked once, right after the third length: with z = 2, symbols 3 and 4 keep length 0 and
        // the next length read is for symbol 5.
        if (zero_field && i == 3) {
            const int z = static_cast<int>(in.get(2));
            if (i + z > n) throw std::runtime_error("zero lengths past the count");
            i += z;
        }
    }
    c.finish();
    return c;
}

code read_main_table(bits& in, const code& lengths_code) {
    code c;
    c.lengths.assign(510, 0);
    const int n = static_cast<int>(in.get(9));
    if (n == 0) {
        c.single = static_cast<int>(in.get(9));
        if (c.single >= 510) throw std::runtime_error("single symbol past the alphabet");
        return c;
    }
    if (n > 510) throw std::runtime_error("too many lengths");
    for (int i = 0; i < n;) {
        // Symbols 0 to 2 are runs of zero lengths; from 3 on, the length is the symbol less 2, so
        // 18 means 16.
        const int s = lengths_code.read(in);
        int zeros = 0;
        if (s == 0) zeros = 1;
        else if (s == 1) zeros = static_cast<int>(in.get(4)) + 3;
        else if (s == 2) zeros = static_cast<int>(in.get(9)) + 20;
        else c.lengths[static_cast<std::size_t>(i++)] = s - 2;
        if (i + zeros > 510) throw std::runtime_error("zero run past the alphabet");
        i += zeros;
    }
    c.finish();
    return c;
}

}  // namespace

std::string expand(const std::string& stream, std::uint32_t size) {
    bits in(stream);
    std::string out;
    while (out.size() < size) {
        const unsigned count = in.get(16);
        if (count == 0) throw std::runtime_error("empty block");
        const code lengths = read_small_table(in, 19, 5, true);
        const code main = read_main_table(in, lengths);
        const code position = read_small_table(in, 13, 4, false);
        for (unsigned k = 0; k < count; ++k) {
            if (out.size() >= size) throw std::runtime_error("symbols past the size");
            const int s = main.read(in);
            if (s < 256) {
                out += static_cast<char>(s);
                continue;
            }
            const int p = position.read(in);
            // Position 5 reads 4 more bits, so d is 16 to 31 and the distance 17 to 32.
            const unsigned d = p <= 1 ? static_cast<unsigned>(p) : (1u << (p - 1)) | in.get(p - 1);
            const std::size_t distance = d + 1;
            if (distance > out.size()) throw std::runtime_error("a match before the first byte");
            // Symbols 256 to 509 are lengths 3 to 256.
            const int length = s - 253;
            if (out.size() + static_cast<std::size_t>(length) > size) throw std::runtime_error("a match past the size");
            // Byte by byte, as a match may overlap its own output: distance 1 repeats the last
            // byte.
            for (int i = 0; i < length; ++i) out += out[out.size() - distance];
        }
    }
    return out;
}

}  // namespace velkor::test::reference
