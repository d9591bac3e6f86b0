/*
 * Checks a table of named text settings through its two lookups, one by name and one by number. A
 * call with a non-empty new value returns the old text and stores the new one, so seeing a change
 * takes a second call. The table outlives a single test, so the fixture resets it after each one;
 * otherwise a changed value would leak into tests that expect the defaults.
 */
#include "text/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace velkor {
namespace {

class Settings : public ::testing::Test {
protected:
    void TearDown() override { reset_settings(); }
};

TEST_F(Settings, DefaultsByNameAndIndex) {
    EXPECT_STREQ(setting_by_name("SET_DECIMAL"), "4");
    EXPECT_STREQ(setting_by_index(SET_NUMLEN), "19");
    EXPECT_STREQ(setting_by_index(SET_AJTO - 1, ""), "");
    EXPECT_STREQ(setting_by_name("SET_GET_BACK"), "16777215");
    EXPECT_STREQ(setting_by_index(64), "");
    EXPECT_STREQ(setting_by_name("SET_HUN_LOWER"), "\xF6\xFC\xF3\xF5\xFA\xE9\xE1\xFB\xED");
    EXPECT_STREQ(setting_by_name("SET_HUN_UPPER"), "\xD6\xDC\xD3\xD5\xDA\xC9\xC1\xDB\xCD");
}

TEST_F(Settings, SettingReturnsOldValueThenNewOne) {
    EXPECT_STREQ(setting_by_index(SET_OEMTOANSI, "0"), "1");
    EXPECT_STREQ(setting_by_index(SET_OEMTOANSI), "0");
    EXPECT_STREQ(setting_by_name("SET_OEMTOANSI", "7"), "0");
    EXPECT_EQ(setting_int(SET_OEMTOANSI), 7);
    // An empty new value only reads: a setting cannot be emptied.
    EXPECT_STREQ(setting_by_name("SET_OEMTOANSI", ""), "7");
    EXPECT_STREQ(setting_by_name("SET_OEMTOANSI", nullptr), "7");
}

TEST_F(Settings, UnknownEntriesGiveEmptyAndChangeNothing) {
    for (int number : {65, -1, 1000}) EXPECT_STREQ(setting_by_index(number, "x"), "") << number;
    EXPECT_STREQ(setting_by_name("set_decimal", "9"), "");
    EXPECT_STREQ(setting_by_name("", "9"), "");
    EXPECT_STREQ(setting_by_name(nullptr), "");
    EXPECT_STREQ(setting_by_name("SET_DECIMAL"), "4");
}

// Asking for SET_NUMLEN by number overwrites the text that first points to, so it turns from "4"
// into "19". A caller that needs a result for longer must copy it before the next lookup of the
// same kind.
TEST_F(Settings, EachOperationSharesOneResultBuffer) {
    const char* first = setting_by_index(SET_DECIMAL);
    const char* by_name = setting_by_name("SET_USER");
    setting_by_index(SET_NUMLEN);
    EXPECT_STREQ(first, "19");
    EXPECT_STREQ(by_name, "");  // the other operation's buffer is untouched
}

TEST_F(Settings, LongValueIsCutTo127Characters) {
    const std::string long_value(300, 'x');
    setting_by_index(SET_USER, long_value.c_str());
    EXPECT_EQ(std::string(setting_by_index(SET_USER)), std::string(127, 'x'));
    EXPECT_STREQ(setting_by_index(SET_CEGNEV), "");  // the neighbour is intact
}

}  // namespace
}  // namespace velkor
