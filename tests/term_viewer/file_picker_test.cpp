// The open-file dialog: folders, filters, typed names, only existing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/w1250.h"
#include "tests/support/test_support.h"
#include "viewer/term/file_picker.h"

namespace velkor::term {
namespace {

// The second pattern is in upper case on purpose: c.xsd is found only if letter case is ignored.
std::vector<file_filter> viewer_filters() {
    return {{"XML fájlok"_w1250, "*.xml"}, {"XSD fájlok"_w1250, "*.XSD"}};
}

// Marks folders with a trailing slash, so one comparison checks names, kinds and order together.
std::vector<std::string> names(const file_picker& picker) {
    std::vector<std::string> out;
    for (const auto& e : picker.entries()) out.push_back(e.name + (e.folder ? "/" : ""));
    return out;
}

// Sends one key per byte and drops the outcomes; the tests check the outcome of the Enter that
// follows.
void type(file_picker& picker, const std::string& text) {
    for (char c : text) picker.handle_key(char_key(c));
}

class FilePicker : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.path() / "sub");
        // The hidden file matches *.xml yet must not be listed, d.txt matches neither filter, and
        // the last name is ő.xml in UTF-8, as it stands on the disk.
        for (const char* name : {"b.xml", "A.XML", "c.xsd", "d.txt", ".hidden.xml", "sub/e.xml", "\xC5\x91.xml"})
            test::write_file(dir.path() / name, "<?xml?>");
        root = dir.path().string();
    }
    test::scratch_dir dir;
    std::string root;
};

TEST_F(FilePicker, ListsFoldersAndTheFilesOfTheFilterInAnyCase) {
    file_picker picker("Fájl kiválasztás"_w1250, viewer_filters(), root + "/b.xml");
    EXPECT_EQ(picker.folder(), root);  // a file's folder
    EXPECT_EQ(names(picker), (std::vector<std::string>{"../", "sub/", "A.XML", "b.xml", "\xC5\x91.xml"}));
    picker.set_focus(file_picker::part::filter);
    picker.handle_key({key::right});
    // Changing the filter lists the folder again at once, with no Enter needed.
    EXPECT_EQ(picker.filter_index(), 1u);
    EXPECT_EQ(names(picker), (std::vector<std::string>{"../", "sub/", "c.xsd"}));
}

TEST_F(FilePicker, MovesBetweenFoldersAndChoosesAnExistingFile) {
    file_picker picker("", viewer_filters(), root);
    EXPECT_EQ(picker.title(), "Fálj kiválasztás"_w1250);  // the dialog's own default
    picker.handle_key({key::down});                       // sub/
    EXPECT_EQ(picker.handle_key({key::enter}), file_picker::outcome::open);
    EXPECT_EQ(picker.folder(), root + "/sub");
    EXPECT_EQ(picker.handle_key({key::backspace}), file_picker::outcome::open);
    EXPECT_EQ(picker.folder(), root);
    picker.handle_key(char_key('b'));  // a letter: the next entry starting with it
    EXPECT_EQ(picker.entries()[picker.selected()].name, "b.xml");
    // The key is the single byte F5 while the entry's name holds the bytes C5 91, so this passes
    // only if the picker converts between the two before comparing.
    picker.handle_key(char_key('\xF5'));  // ő, Windows-1250
    EXPECT_EQ(picker.entries()[picker.selected()].name, "\xC5\x91.xml");
    picker.handle_key({key::end});  // ő.xml: its name goes to the field in Windows-1250
    EXPECT_EQ(picker.name_field().text(), "ő.xml"_w1250);
    // The result is checked only after a file was chosen, hence ASSERT. It comes back in
    // Windows-1250, unlike the UTF-8 names in the entries.
    ASSERT_EQ(picker.handle_key({key::enter}), file_picker::outcome::chosen);
    EXPECT_EQ(picker.result(), root + "/" + "ő.xml"_w1250);
}

TEST_F(FilePicker, ATypedNameMustExist) {
    file_picker picker("", viewer_filters(), root);
    picker.handle_key({key::tab});
    EXPECT_EQ(picker.focus(), file_picker::part::name);
    type(picker, "missing.xml");
    // The outcome open means the dialog stays up; the status then tells the user why.
    EXPECT_EQ(picker.handle_key({key::enter}), file_picker::outcome::open);
    EXPECT_FALSE(picker.status().empty());
    picker.set_focus(file_picker::part::name);  // selects all: typing replaces
    type(picker, "sub");
    EXPECT_EQ(picker.handle_key({key::enter}), file_picker::outcome::open);  // a folder: goes there
    EXPECT_EQ(picker.folder(), root + "/sub");
    // No set_focus before this: entering the folder must leave the field so that typing replaces
    // "sub", or the path would be appended to it. The file lies outside both the current folder
    // and the filter, and is accepted all the same.
    type(picker, root + "/d.txt");  // any existing file, by its full path
    ASSERT_EQ(picker.handle_key({key::enter}), file_picker::outcome::chosen);
    EXPECT_EQ(picker.result(), root + "/d.txt");
}

TEST_F(FilePicker, CancelsAndGivesUpOnPathsTooLongForTheResult) {
    file_picker picker("", viewer_filters(), root);
    EXPECT_EQ(picker.handle_key({key::escape}), file_picker::outcome::cancelled);
    // The slash and the name add 1 + 120 + 4 = 125 characters to the root. The file is really
    // created, so that its length and not its absence is what makes the picker give up.
    const std::string deep = root + "/" + std::string(120, 'x') + ".xml";
    test::write_file(deep, "<?xml?>");
    picker.set_focus(file_picker::part::name);
    type(picker, deep);
    // Too long a path ends the dialog as a cancel and leaves the result empty, so no shortened
    // path reaches the caller.
    EXPECT_EQ(picker.accept(), file_picker::outcome::cancelled);
    EXPECT_TRUE(picker.result().empty());
}

TEST(FilePickerStart, AGoneFolderStartsAtTheRoot) {
    // The empty filter list is replaced by a single default filter, and falling back to the root
    // is not reported in the status.
    file_picker picker("", {}, "/no/such/folder/x.xml");
    EXPECT_EQ(picker.folder(), "/");
    EXPECT_EQ(picker.filters().size(), 1u);  // "Összes fájl", *.*
    EXPECT_EQ(picker.filters()[0].name, std::string("Összes fájl"_w1250));
    EXPECT_TRUE(picker.status().empty());
}

TEST(MatchesPattern, WindowsWildcardsInAnyLetterCase) {
    // The dot is literal, so "xml" fails, while "*" may match nothing, so ".xml" passes; "?" needs
    // exactly one character, so "ac" fails. The long run of a's has no c to end on, which costs a
    // matcher that retries each star in turn a great many attempts.
    struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.xml", "*.xml", true},   {"A.XML", "*.xml", true},  {"a.xsd", "*.XSD", true},
        {"a.xml.bak", "*.xml", false}, {"xml", "*.xml", false}, {".xml", "*.xml", true},
        {"abc", "a?c", true},       {"ac", "a?c", false},      {"a.b.c", "*.*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches_pattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace velkor::term
