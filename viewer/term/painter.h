// Drawing on the curses screen: the pictures of the tree, the window's
// colours (or attributes on a monochrome terminal) and text put into a run
// of columns, cut or padded, with nothing unprintable reaching the terminal.
#pragma once
#include <string>
#include <string_view>

#include "viewer/term/curses_api.h"
#include "viewer/term/layout.h"
#include "viewer/term/line_field.h"
#include "viewer/term/main_window.h"

namespace velkor::term {

struct glyph_set {
    wchar_t vline, tee, corner, hline, collapsed, expanded, folder, item;
    wchar_t top_left, top_right, bottom_left, bottom_right;
};
// Tree lines, buttons, the folder and item pictures, and the picker's frame.
constexpr glyph_set unicode_glyphs{L'│', L'├', L'└', L'─', L'⊞', L'⊟', L'■', L'•',
                                   L'┌', L'┐', L'└', L'┘'};
constexpr glyph_set ascii_glyphs{L'|', L'|', L'`', L'-', L'+', L'-', L'#', L'*', L'+', L'+', L'+', L'+'};

enum style : short {
    plain,
    tree_text,
    tree_lines,
    folder_picture,
    item_picture,
    selected,        // the tree's selection while it has the focus
    dialog,          // the dialog background: caption, bottom row, picker
    caption_text,
    edit_text,
    read_only_text,  // the node-text field: the dialog colour, as a static
    button,
    focused_button,
    list_selected,   // the picker's selection while its list has no focus
    style_count
};

// The attributes and colour pairs of the styles, set up once the screen is.
struct look {
    attr_t attributes[style_count] = {};
    bool colour = false;

    void set_up();
};

class painter {
public:
    look colours;
    const glyph_set* glyphs = &ascii_glyphs;

    void use(short style, attr_t extra = 0) const;
    // Text in a run of columns, cut or padded with spaces to the width.
    void put(int y, int x, int width, std::wstring_view text, short style, attr_t extra = 0) const;
    void put(int y, int x, int width, std::string_view ansi, short style, attr_t extra = 0) const;
    void put_char(int y, int x, wchar_t c, short style, attr_t extra = 0) const;
    // The whole screen cleared for one line of text.
    void message(std::string_view ansi) const;
    // "[ Keres ]" with its Alt letter underlined.
    void button_at(int y, const span& where, control which, bool focused, bool is_default) const;
    // The shown part of a field; its selection reversed while it has the focus.
    void field_at(int y, const span& where, line_field& field, bool focused, bool read_only) const;
};

// Says that the terminal is smaller than the given size.
void too_small(const painter& screen, int columns, int lines);

}  // namespace velkor::term
