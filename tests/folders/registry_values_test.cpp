// Registry text values: a test key under HKEY_CURRENT_USER\Software\VelkorTest
// (the real registry on Windows, a scratch store on POSIX).
#include "folders/registry_values.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/w1250.h"
#include "tests/support/test_support.h"

namespace velkor {
namespace {

// Each suite clears only its own test key: the suites of both programs may
// run at once against one registry.
class RegistryValues : public ::testing::Test {
protected:
    // The store folder comes first, so that on POSIX the deletion and the new key both go to the
    // scratch store. Deleting before creating drops values that a broken-off run left in a real
    // registry.
    void SetUp() override {
        platform::set_registry_folder(store.path().string());
        platform::registry_delete_tree(platform::hkey_current_user(), "Software\\VelkorTest\\Values");
        ASSERT_EQ(reg_create_key(key, platform::hkey_current_user(), "Software\\VelkorTest\\Values"), 1);
        ASSERT_NE(key, nullptr);
    }
    // The reverse order: the key is closed before its tree is deleted, and the store folder is
    // reset last because the deletion still needs it.
    void TearDown() override {
        reg_close_key(key);
        platform::registry_delete_tree(platform::hkey_current_user(), "Software\\VelkorTest\\Values");
        platform::set_registry_folder("");
    }
    test::scratch_dir store;
    registry_key key = nullptr;
};

TEST_F(RegistryValues, WrittenTextsReadBack) {
    const char* texts[] = {"abc", "", "Tömörítő hiba!"_w1250};
    for (const char* text : texts) {
        // Every round writes to the same name, so the later texts also replace an existing value.
        // The empty text reads back with 1, which tells it apart from a missing value.
        ASSERT_EQ(reg_set_string(key, text, "x"), 1);
        Str result = "old";
        EXPECT_EQ(reg_get_string(key, result, "x"), 1);
        EXPECT_STREQ(result.text(), text);
    }
    // Through a second holder on the same key.
    registry_key other = nullptr;
    ASSERT_EQ(reg_open_key(other, platform::hkey_current_user(), "Software\\VelkorTest\\Values"), 1);
    Str result;
    // Value names ignore case: "X" finds what was stored as "x", the last text of the loop.
    EXPECT_EQ(reg_get_string(other, result, "X"), 1);
    EXPECT_STREQ(result.text(), "Tömörítő hiba!"_w1250);
    reg_close_key(other);
}

TEST_F(RegistryValues, MissingAndForeignValuesGiveZeroAndAnEmptyResult) {
    const std::uint32_t number = 7;
    ASSERT_EQ(platform::registry_set(key, "n", platform::reg_dword, &number, sizeof number), platform::error_success);
    // The size of 7 is the six characters of %PATH% and the closing null. Although it is text,
    // this type is refused like the number.
    ASSERT_EQ(platform::registry_set(key, "e", platform::reg_expand_sz, "%PATH%", 7), platform::error_success);
    for (const char* name : {"missing", "n", "e"}) {
        Str result = "old";
        EXPECT_EQ(reg_get_string(key, result, name), 0) << name;
        EXPECT_STREQ(result.text(), "") << name;
    }
}

TEST_F(RegistryValues, TheReadBufferHolds255Characters) {
    const std::string longest(255, 'a'), too_long(256, 'b');
    ASSERT_EQ(reg_set_string(key, longest.c_str(), "fits"), 1);
    // Writing has no such limit: 256 characters are stored with result 1, and only reading them
    // back fails.
    ASSERT_EQ(reg_set_string(key, too_long.c_str(), "long"), 1);
    Str result;
    EXPECT_EQ(reg_get_string(key, result, "fits"), 1);
    EXPECT_EQ(std::string(result.text()), longest);
    result = "old";
    EXPECT_EQ(reg_get_string(key, result, "long"), 0);  // refused whole, not cut
    EXPECT_STREQ(result.text(), "");
}

TEST_F(RegistryValues, NullHoldersAndRootsAreRefused) {
    registry_key none = nullptr;
    Str result = "untouched";
    EXPECT_EQ(reg_get_string(none, result, "x"), 0);
    // A null holder leaves the result as it was, whereas a missing value under a real key empties
    // it.
    EXPECT_STREQ(result.text(), "untouched");
    EXPECT_EQ(reg_set_string(none, "abc", "x"), 0);
    // A null root is refused, and the holder stays null.
    EXPECT_EQ(reg_create_key(none, nullptr, "Software\\VelkorTest\\Null"), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(reg_open_key(none, platform::hkey_current_user(), "Software\\VelkorTest\\Missing"), 0);
    EXPECT_EQ(none, nullptr);

    registry_key twice = nullptr;
    ASSERT_EQ(reg_open_key(twice, platform::hkey_current_user(), "Software\\VelkorTest\\Values"), 1);
    reg_close_key(twice);
    EXPECT_EQ(twice, nullptr);
    reg_close_key(twice);  // harmless
    EXPECT_EQ(twice, nullptr);
}

#ifndef _WIN32
TEST_F(RegistryValues, AStoreThatCannotBeReadGivesZero) {
    const std::filesystem::path file = store.path() / "HKEY_CURRENT_USER.store";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // a folder where the store file belongs
    Str result = "old";
    // The key was opened while the store was intact, so its holder is not null; the read itself
    // fails, and the old text is still cleared.
    EXPECT_EQ(reg_get_string(key, result, "x"), 0);
    EXPECT_STREQ(result.text(), "");
    EXPECT_EQ(reg_set_string(key, "abc", "x"), 0);
    registry_key other = nullptr;
    EXPECT_EQ(reg_open_key(other, platform::hkey_current_user(), "Software\\VelkorTest\\Values"), 0);
    EXPECT_EQ(reg_create_key(other, platform::hkey_current_user(), "Software\\VelkorTest\\Other"), 0);
    EXPECT_EQ(other, nullptr);
    // Takes the folder away again, so that TearDown does not meet it in place of the store file.
    std::filesystem::remove(file);
}
#endif

}  // namespace
}  // namespace velkor
