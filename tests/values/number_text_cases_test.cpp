// The same expectations for both builds: a table of values, fields and
// decimal counts whose results were worked out in exact rational arithmetic
// by data/make_number_text_cases.py.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "values/number_text.h"

namespace velkor {
namespace {

// Takes 20 hex digits, 4 for sign and exponent and 16 for the mantissa, in the x87 80-bit layout
// on a little-endian machine: mantissa in bytes 0 to 7, the rest in 8 and 9. 1.0 is
// "3FFF8000000000000000". Bytes beyond those ten stay zero.
long double from_bits(const std::string& hex) {
    const std::uint16_t sign_exponent = static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16));
    const std::uint64_t mantissa = std::stoull(hex.substr(4, 16), nullptr, 16);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &sign_exponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// The reverse of from_bits. Comparing this text is stricter than comparing values, as it tells 0
// from -0, and it leaves out the padding bytes, whose content is not defined.
std::string bits_of(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&sign_exponent, bytes + 8, 2);
    char hex[21];
    std::snprintf(hex, sizeof hex, "%04X%08X%08X", sign_exponent, static_cast<unsigned>(mantissa >> 32),
                  static_cast<unsigned>(mantissa));
    return hex;
}

// Empty fields are kept, so "P||x" gives three. The text after the last bar is always added, which
// means that a field cannot contain a bar.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(line.substr(start, bar - start));
    out.push_back(line.substr(start));
    return out;
}

std::filesystem::path cases_file() {
    return std::filesystem::path(VELKOR_TEST_DATA) / "number_text_cases.txt";
}

TEST(NumberTextCases, BothBuildsGiveTheExactResults) {
    const std::string table = test::read_file(cases_file());
    ASSERT_FALSE(table.empty());
    int checked[3] = {0, 0, 0}, failures = 0;
    std::size_t start = 0;
    for (int line_number = 1; start < table.size(); ++line_number) {
        std::size_t end = table.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos) end = table.size();
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        // Three fields are the least a row can have, as in P: kind, text and expected bits. The F
        // and R branches check their own larger counts before reading further fields.
        ASSERT_GE(f.size(), 3u) << "line " << line_number;
        std::string got, expected;
        if (f[0] == "F") {
            ASSERT_EQ(f.size(), 5u) << "line " << line_number;
            // An F row holds the value's bits, two integers passed on in order, and the expected
            // text, which is compared character by character, blanks included.
            got = format_fixed(from_bits(f[1]), std::stoi(f[2]), std::stoi(f[3]));
            expected = f[4];
            ++checked[0];
        } else if (f[0] == "P") {
            got = bits_of(parse_decimal(f[1].c_str()));
            expected = f[2];
            ++checked[1];
        } else if (f[0] == "R") {
            ASSERT_EQ(f.size(), 4u) << "line " << line_number;
            got = bits_of(round_decimals(from_bits(f[1]), std::stoi(f[2])));
            expected = f[3];
            ++checked[2];
        } else {
            FAIL() << "line " << line_number << ": unknown kind " << f[0];
        }
        // The counter grows only on a mismatch, because && skips it otherwise. The first 20 are
        // printed, while the rest still count towards the total checked below.
        if (got != expected && ++failures <= 20)
            ADD_FAILURE() << "line " << line_number << ": " << line.substr(0, 120) << "\n  got [" << got.substr(0, 120)
                          << "]";
    }
    EXPECT_EQ(failures, 0);
    // The table is all there: every kind, in thousands.
    EXPECT_GT(checked[0], 2000);
    EXPECT_GT(checked[1], 1000);
    EXPECT_GT(checked[2], 1000);
}

}  // namespace
}  // namespace velkor
