// The edit fields, the layout of the window and the text at the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/w1250.h"
#include "viewer/term/colours.h"
#include "viewer/term/layout.h"
#include "viewer/term/line_field.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace {

void type(line_field& field, const std::string& text) {
    for (char c : text) field.handle_key(char_key(c));
}

TEST(LineField, EditsWithinItsLimit) {
    line_field field(5, false);
    type(field, "abcdefg");
    EXPECT_EQ(field.text(), "abcde");
    field.handle_key({key::left});
    field.handle_key({key::backspace});
    EXPECT_EQ(field.text(), "abce");
    field.handle_key({key::home});
    field.handle_key({key::del});
    type(field, "X");
    EXPECT_EQ(field.text(), "Xbce");
    EXPECT_EQ(field.caret(), 1u);
    EXPECT_FALSE(field.handle_key(char_key('k', true)));  // Alt letters are the dialog's
    EXPECT_FALSE(field.handle_key(char_key('\x1b')));     // no control characters
    EXPECT_EQ(field.text(), "Xbce");
}

TEST(LineField, TheWholeTextSelectedOnTabIsReplacedByTyping) {
    line_field field(200, false);
    type(field, "old");
    field.select_all();
    type(field, "n");
    EXPECT_EQ(field.text(), "n");
    field.select_all();
    field.handle_key({key::end});  // a caret key only drops the selection
    type(field, "e");
    EXPECT_EQ(field.text(), "ne");
}

TEST(LineField, ReadOnlyTakesCaretKeysOnly) {
    line_field field(509, true);
    field.set_text(std::string(600, 'x'));
    EXPECT_EQ(field.text().size(), 509u);
    EXPECT_TRUE(field.handle_key(char_key('a')));
    EXPECT_TRUE(field.handle_key({key::backspace}));
    EXPECT_EQ(field.text(), std::string(509, 'x'));
    field.handle_key({key::end});
    EXPECT_EQ(field.first_shown(10), 500u);  // the caret after the end keeps a column
    field.handle_key({key::home});
    EXPECT_EQ(field.first_shown(10), 0u);
}

TEST(LineField, ItsViewScrollsSidewaysWithoutTheCaret) {
    line_field field(509, true);
    field.set_text("0123456789abcdefghij");  // 20 characters in 8 columns
    struct step {
        int columns;
        std::size_t first;
    };
    const step steps[] = {{4, 4}, {4, 8}, {100, 13}, {-5, 8}, {-100, 0}, {-1, 0}};
    for (const step& s : steps) {
        field.scroll_view(s.columns, 8);
        EXPECT_EQ(field.first_shown(8), s.first) << s.columns;  // the caret came along: the view stays
        EXPECT_GE(field.caret(), s.first);
        EXPECT_LT(field.caret(), s.first + 8);
    }
    field.set_text("short");
    field.scroll_view(3, 8);
    EXPECT_EQ(field.first_shown(8), 0u);
}

TEST(Layout, BottomRowInTheDialogsOrderAndMinimumSize) {
    EXPECT_TRUE(lay_out(min_columns - 1, 24).too_small);
    EXPECT_TRUE(lay_out(80, min_lines - 1).too_small);
    for (int columns : {min_columns, 80, 211}) {
        const window_layout l = lay_out(columns, 24);
        ASSERT_FALSE(l.too_small);
        EXPECT_EQ(l.tree_top, 1);
        EXPECT_EQ(l.tree_height, 22);
        EXPECT_EQ(l.bottom_row, 23);
        const span order[] = {l.search_text, l.node_text, l.buttons[0], l.buttons[1], l.buttons[2]};
        for (int i = 0; i < 4; ++i) EXPECT_LT(order[i].x + order[i].width, order[i + 1].x + 1) << columns;
        EXPECT_EQ(l.buttons[2].x + l.buttons[2].width, columns - 1);
        EXPECT_GE(l.search_text.width, 12);
        EXPECT_EQ(l.control_at(l.search_text.x), control::search_text);
        EXPECT_EQ(l.control_at(l.node_text.x + 1), control::node_text);
        EXPECT_EQ(l.control_at(l.button(control::open_button).x), control::open_button);
        EXPECT_EQ(l.control_at(0), control::tree);
    }
}

TEST(Buttons, TextsAndAltLetters) {
    EXPECT_STREQ(button_text(control::close_button), "&Bezár"_w1250);
    EXPECT_EQ(button_label(control::close_button), "Bezár"_w1250);
    EXPECT_EQ(button_shortcut(control::search_button), 'K');
    EXPECT_EQ(button_shortcut(control::open_button), 'M');
    EXPECT_EQ(button_shortcut(control::close_button), 'B');
}

TEST(TermText, Windows1250AtTheScreenAndBack) {
    EXPECT_EQ(ansi_to_wide("őű€"_w1250), L"őű€");
    EXPECT_EQ(wide_to_ansi(L"Árvíztűrő"), std::string("Árvíztűrő"_w1250));
    EXPECT_EQ(wide_to_ansi(L"a中b😀"), "a?b?");  // no Windows-1250 form
    EXPECT_EQ(wide_to_ansi(L'ő'), '\xF5');
    EXPECT_EQ(wide_to_ansi(std::wstring(L"\0\U0010FFFF", 2)), std::string("\0?", 2));
    EXPECT_EQ(ansi_to_wide(std::string("\x81\0", 2)), std::wstring(L"\uFFFD\0", 2));  // 0x81 is undefined
    // Nothing that moves the cursor or starts an escape reaches the screen.
    for (wchar_t c : {L'\x1b', L'\n', L'\r', L'\t', L'\x7f', L'\x9b'}) EXPECT_EQ(printable(c), L' ');
    EXPECT_EQ(printable(L'ő'), L'ő');
}

// File names are read as the C library of a UTF-8 locale reads them, so
// that every byte of a name shows as one character or one U+FFFD.
TEST(TermText, TheClipboardRequestHoldsTheTextInBase64) {
    const struct {
        const char* utf8;
        const char* base64;
    } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"\xC5\x91", "xZE="},
                 {"/sz\xC3\xA1ml\xC3\xA1k", "L3N6w6FtbMOhaw=="}};
    for (const auto& c : cases)
        EXPECT_EQ(clipboard_sequence(c.utf8), std::string("\x1b]52;c;") + c.base64 + "\a") << c.utf8;
}

TEST(TermText, FileNamesFromUtf8) {
    const struct {
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"f\xC3\xA1jl", L"fájl"},
        {"a\xFF", L"a\uFFFD"},
        {"\xC0\x80", L"\uFFFD\uFFFD"},                // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},       // a surrogate
        {"\xE2\x82", L"\uFFFD\uFFFD"},                // cut short at the end
        {"\xE2\x82x", L"\uFFFD\uFFFDx"},              // cut short by another character
        {"\xF4\x90\x80\x80", std::wstring(1, wchar_t(0x110000))},     // beyond Unicode, still one character
        {"\xF8\x88\x80\x80\x80", std::wstring(1, wchar_t(0x200000))}, // five bytes
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_wide(c.bytes), c.wide) << c.bytes;
}

TEST(Colours, TheDialogColourAndItsNearestOnSmallerPalettes) {
    EXPECT_EQ(dialog_colour, 0xFFF1D2u);  // COLORREF 0xD2F1FF: red 255, green 241, blue 210
    EXPECT_EQ(xterm_colour(230), 0xFFFFD7u);
    EXPECT_EQ(xterm_colour(232), 0x080808u);
    EXPECT_EQ(xterm_colour(255), 0xEEEEEEu);
    EXPECT_EQ(nearest_colour(dialog_colour, 256), 230);
    EXPECT_EQ(nearest_colour(dialog_colour, 16), 7);
    EXPECT_EQ(nearest_colour(dialog_colour, 8), 7);
    EXPECT_EQ(nearest_colour(highlight_colour, 256), 32);
    EXPECT_EQ(nearest_colour(0x000000, 8), 0);
}

}  // namespace
}  // namespace velkor::term
