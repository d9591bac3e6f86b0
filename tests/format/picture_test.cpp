#include "format/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/w1250.h"
#include "text/settings.h"
#include "values/number.h"

namespace velkor {
namespace {

// The picture applied to a writable copy of the source; the destination
// starts as "untouched" so that a picture which leaves it shows.
std::string picture(const std::string& source, const char* pic, int direction = 0) {
    std::vector<char> src(source.begin(), source.end());
    src.resize(source.size() + 64, '\0');
    char out[picture_result_max + 1] = "untouched";
    return apply_picture(out, src.data(), pic, direction);
}

class PictureTest : public ::testing::Test {
protected:
    void TearDown() override { reset_settings(); }
};

struct picture_case {
    const char* picture;
    const char* source;
    const char* result;
};

void expect_all(const std::vector<picture_case>& cases, int direction) {
    for (const auto& c : cases)
        EXPECT_EQ(picture(c.source, c.picture, direction), c.result)
            << "picture [" << c.picture << "] source [" << c.source << "]";
}

TEST_F(PictureTest, NumericTemplates) {
    expect_all({
        {"@N 999,999", "1234", "  1,234"},
        {"@N 999,999", "123", "    123"},
        {"@N 999,999", "-123", "   -123"},
        {"@N 999,999", "-1234", " -1,234"},
        {"@N 999,999", "123456", "123,456"},
        {"@N 999,999", "-123456", "123,456"},
        {"@N 999,999", "1234567", "234,567"},
        {"@N 999.99", "123", "123.00"},
        {"@N 999.99", "-5", " -5.00"},
        {"@N 999.99", "12.567", " 12.57"},
        {"@N 999.99", "-12.5", "-12.50"},
        {"@N 999.99", "0.5", "  0.50"},
        {"@N 9,999.99", "-34.5", "  -34.50"},
        {"@N 9,999.99", "-1234.5", "1,234.50"},
        {"@N 999", "12.9", " 12"},
        // Separators next to the sign, in templates with several groups.
        {"@N 9,999,999", "-1234", "   -1,234"},
        {"@N 9,999,999", "-123456", " -123,456"},
        {"@N 9,999,999", "-1234567", "1,234,567"},
        {"@N 99,999", "-99", "   -99"},
        {"@N 9,999.99", "-0.5", "   -0.50"},
        // Templates shorter than the number keep its rightmost digits.
        {"@N 99", "12345", "45"},
        {"@N 9.9", "123.46", "3.5"},      // re-rendered with one decimal: 123.5
        {"@N 99.99", "-123.456", "23.46"},
        // Decimals re-rendered from a source with a separator.
        {"@N 99.9", "0.05", " 0.1"},      // the extended 0.05 lies a hair above the tie
        {"@N 99.9", "0.25", " 0.2"},      // a true tie goes to even
        {"@N 99.999", "1.5", " 1.500"},
        {"@N 99.99", "9.999", "10.00"},   // the carry reaches the integer digits
        {"@N 9.99", "9.999", "0.00"},     // "10.00" needs one digit more than there is
        {"@N 999.", "12.5", " 12."},      // no places after the separator
        {"@N 999.", "13.5", " 14."},
        // Too wide for the 14 characters of the re-rendering: the zero text,
        // which has no sign to show.
        {"@N 9.9", "-123456789012.5", "0.0"},
        {"@N 999.99999999999999", "-9702.69", "  0.00000000000000"},
        // Literals and odd sources.
        {"@N 99-99", "1234", "12-34"},
        {"@N 999", "", "   "},
        {"@N 999", "1a2", "1 2"},
        {"@N ", "123", ""},
        {"@N 99.99", "1-2", " 2.00"},     // left of a non-digit the template is blank
        {"@N 99.99", "1-2.5", " 1.00"},   // re-rendered, the text reads as 1
    }, 0);
}

TEST_F(PictureTest, NumericTemplatesWithAnotherDecimalSeparator) {
    setting_by_index(SET_TIZEDESJEL, ",");
    expect_all({
        {"@N 999,99", "12,567", " 12,57"},
        {"@N 999,99", "-1,5", " -1,50"},
        {"@N 999,99", "7", "  7,00"},
    }, 0);
    expect_all({{"@N", " -1.234,50", "-1234,50"}}, 1);
    // A separator setting at the table's limit of 127 characters: no picture
    // holds it, so the template takes the integer digits and its own literals.
    setting_by_index(SET_TIZEDESJEL, std::string(200, '.').c_str());
    expect_all({{"@N 999.99", "12.5", " 12. 5"}, {"@N 999.99", "7", "     7"}}, 0);
    expect_all({{"@N", "-1.5x", "-1.5"}}, 1);  // reading keeps the first character
}

TEST_F(PictureTest, DatesLogicalsAndFixedWidths) {
    expect_all({
        {"@D", "20240105", "2024.01.05"},
        {"@D", "202401", "2024.01"},
        {"@D", "2024", "2024"},
        {"@D", "", ""},
        {"@L", "T", "I"},
        {"@L", "F", "N"},
        {"@L", "", "N"},
        {"@S5", "abcdefg", "abcde"},
        {"@S5", "ab", "ab   "},
        {"@S0", "abc", ""},
        {"@S", "abc", ""},
        {"@S10 99-99", "1234", "12-34     "},
        {"@S10 99-99", "123456", "12-3456   "},
        {"@S10 99-99", "12", "12     "},  // the template part ends with the source
        {"@S3 99-99", "12345", "12-3"},
        {"@S6 AAA", "a1b2c3", "a.b2c3"},
        {"@S8 LNX#9!?", "Tx%a#b\xE1z", "Ix%. B\xE1z"},
        {"@S4 N", "\xE1", "\xE1   "},     // á counts as a letter
        {"@S4 N", "\xE4", ".   "},        // ä does not
        {"@X", "as it is", "as it is"},
        {"", "as it is", "as it is"},
    }, 0);
    EXPECT_EQ(picture("ab", "@S200"), "ab" + std::string(130, ' '));
    setting_by_index(SET_DATEFORMAT, "MM/DD/YYYY");
    expect_all({
        {"@D", "20240105", "01/05/2024"},
        {"@D", "202401", "01/  /2"},  // digits the source lacks show as spaces
    }, 0);
}

TEST_F(PictureTest, UpperCaseFlagChangesTheSource) {
    char source[16];
    std::string text = "árvíz"_w1250;
    text.copy(source, text.size());
    source[text.size()] = '\0';
    char out[picture_result_max + 1];
    EXPECT_EQ(std::string(apply_picture(out, source, "@S8! XXXX", 0)), "ÁRVÍZ   "_w1250);
    EXPECT_STREQ(source, "ÁRVÍZ"_w1250);
    // The numeric re-rendering works on its own copy: the source keeps its text.
    char number[] = "1.5";
    apply_picture(out, number, "@N 99.9999", 0);
    EXPECT_STREQ(out, " 1.5000");
    EXPECT_STREQ(number, "1.5");
}

TEST_F(PictureTest, ReadingBack) {
    expect_all({
        {"@N", " -1,234.50", "-1234.50"},
        {"@N", "12-3", "123"},
        {"@N 999", "--5", "-5"},
        {"@D", "2024.01.05 12:30", "20240105"},
        {"@R", "AB-12 cd", "AB12"},
        {"@S5", "as it is", "as it is"},
        {"@X", "abc", "untouched"},
        {"@L", "abc", "untouched"},
    }, 1);
    EXPECT_EQ(picture("12.5", "@N", -1), "12.5");  // any nonzero direction reads
}

TEST_F(PictureTest, ResultsStayWithin132Characters) {
    const std::string long_source(500, '7');
    EXPECT_EQ(picture(long_source, "@S", 1).size(), 132u);
    EXPECT_EQ(picture(long_source, "@X", 0).size(), 132u);
    EXPECT_EQ(picture(long_source, "@S99999999999999 X").size(), 132u);
    const std::string template_picture = "@N " + std::string(400, '9');
    EXPECT_EQ(picture("12", template_picture.c_str()), std::string(132, ' '));
    const std::string decimals_picture = "@N 9." + std::string(300, '9');
    const std::string r = picture("1.5", decimals_picture.c_str());
    EXPECT_EQ(r.size(), 132u);
    EXPECT_EQ(r.substr(0, 4), "0.00");  // 300 decimals are wider than the 14 of the re-rendering
    // A date format at the settings' limit of 127 characters.
    setting_by_index(SET_DATEFORMAT, std::string(200, 'Y').c_str());
    EXPECT_EQ(picture("20240105", "@D"), "2024      ");
    setting_by_index(SET_DATEFORMAT, ("YYYY" + std::string(200, '-')).c_str());
    EXPECT_EQ(picture("2024010512345", "@D"), "2024-----------");
}

TEST_F(PictureTest, NumberPicture) {
    struct { long double value; const char* picture; const char* result; } cases[] = {
        {1234.5L, "@N 9,999.99", "1,234.50"},
        {-34.5L, "@N 9,999.99", "  -34.50"},
        {0.125L, "@N 99.99", " 0.12"},
        {0.375L, "@N 99.99", " 0.38"},
        {1234.0L, "@N 999,999", "  1,234"},
        {-1234.5L, "@N 9,999.99", "    0.00"},  // one character too wide for the text: the zero text
        {12345.0L, "@N 999", "345"},
        {12.5L, "12.50", "12"},  // no 9s: no decimals, and no template
        {2.5L, "@S3", "2  "},
    };
    for (const auto& c : cases) {
        char out[picture_result_max + 1];
        EXPECT_STREQ(number_picture(out, Number(c.value), c.picture), c.result) << c.picture;
    }
}

}  // namespace
}  // namespace velkor
