/*
 * Puts styled text on the curses screen. Everything ends in the wide put, which fills exactly the
 * columns asked for in the style that use sets; the byte version converts Windows-1250 first, and
 * buttons, fields and messages are built on these two. The styles come from look::set_up, which
 * has to run once curses is up and before anything is drawn in colour. Nothing here calls refresh,
 * so the caller decides when the drawing appears.
 */
#include "viewer/term/painter.h"

#include <string>

#include "platform/w1250.h"
#include "viewer/term/colours.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace {

// The terminal's colour for an RGB value: itself on a direct-colour
// terminal, else the nearest of the palette it has.
int colour_of(std::uint32_t rgb) {
    // COLORS is set by start_color, so this must run after it. A terminal with 88 colours gets the
    // nearest of the first 16, one with fewer than 16 the nearest of 8.
    if (COLORS >= 0x1000000) return int(rgb);
    return nearest_colour(rgb, COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : 8);
}

}  // namespace

void painter::use(short style, attr_t extra) const {
    // A style's number is also the number of its colour pair; without colour, pair 0 is used and
    // the attributes alone tell styles apart. attr_set replaces the old attributes, so none carry
    // over from the text before.
    attr_set(colours.attributes[style] | extra, colours.colour ? style : 0, nullptr);
}

void painter::put(int y, int x, int width, std::wstring_view text, short style, attr_t extra) const {
    if (width <= 0) return;
    use(style, extra);
    std::wstring cells;
    int used = 0;
    for (wchar_t c : text) {
        c = printable(c);
        int w = wcwidth(c);
        if (w < 0) c = L'?', w = 1;
        // A zero-width mark with no character before it in this run could join the cell to its
        // left, which belongs to something else.
        if (w == 0 && cells.empty()) continue;
        // A two-column character is not split: if one column is left, the loop ends and the
        // padding fills it.
        if (used + w > width) break;
        cells += c;
        used += w;
    }
    cells.append(std::size_t(width - used), L' ');
    // The count is in characters, not columns: combining marks can make it larger than width.
    mvaddnwstr(y, x, cells.data(), int(cells.size()));
}
void painter::put(int y, int x, int width, std::string_view ansi, short style, attr_t extra) const {
    put(y, x, width, std::wstring_view(ansi_to_wide(ansi)), style, extra);
}
void painter::put_char(int y, int x, wchar_t c, short style, attr_t extra) const {
    put(y, x, 1, std::wstring_view(&c, 1), style, extra);
}

void painter::message(std::string_view ansi) const {
    erase();
    put(0, 0, COLS, ansi, plain);
    put(1, 0, COLS, "", plain);
}

void painter::button_at(int y, const span& where, control which, bool focused, bool is_default) const {
    std::size_t shortcut = 0;
    const std::string label = button_label(which, &shortcut);
    const short style = focused ? focused_button : button;
    const attr_t weight = is_default ? A_BOLD : A_NORMAL;
    put(y, where.x, where.width, "[ " + label + " ]", style, weight);
    const std::string letter(1, label[shortcut]);
    // The letter is drawn a second time over the label, two columns in to pass the "[ ".
    put(y, where.x + 2 + int(shortcut), 1, letter, style, weight | A_UNDERLINE);
}

void painter::field_at(int y, const span& where, line_field& field, bool focused, bool read_only) const {
    const std::size_t first = field.first_shown(std::size_t(where.width));
    const std::string_view shown = std::string_view(field.text()).substr(first);
    put(y, where.x, where.width, shown, read_only ? read_only_text : edit_text,
        focused && field.all_selected() ? A_REVERSE : A_NORMAL);
}

void look::set_up() {
    // A monochrome terminal still shows what matters with attributes.
    attributes[selected] = A_REVERSE;
    attributes[caption_text] = A_BOLD;
    attributes[edit_text] = A_UNDERLINE;
    attributes[read_only_text] = A_UNDERLINE;
    attributes[focused_button] = A_REVERSE;
    attributes[list_selected] = A_BOLD | A_UNDERLINE;
    if (!has_colors() || start_color() != OK) return;
    colour = true;
    const bool defaults = use_default_colors() == OK;
    const int black = colour_of(0x000000), white = colour_of(0xFFFFFF);
    const int tree_fg = defaults ? -1 : black, tree_bg = defaults ? -1 : white;
    const int background = colour_of(dialog_colour);
    const int pairs[style_count][2] = {
        {tree_fg, tree_bg},
        {tree_fg, tree_bg},
        {colour_of(0x808080), tree_bg},
        {colour_of(0xC09000), tree_bg},
        {colour_of(0x3070C0), tree_bg},
        {white, colour_of(highlight_colour)},
        {black, background},
        {black, background},
        {black, white},
        {black, background},
        {black, colour_of(button_colour)},
        {white, colour_of(highlight_colour)},
        {black, colour_of(0xB0D8F0)},
    };
    // Rows of the table follow the order of enum style. Pair 0 belongs to the terminal's defaults,
    // so the loop starts at 1 and plain keeps those. The extended call is needed because
    // direct-colour values do not fit a short.
    for (short pair = 1; pair < style_count; ++pair) init_extended_pair(pair, pairs[pair][0], pairs[pair][1]);
    attributes[selected] = attributes[focused_button] = A_NORMAL;
    attributes[list_selected] = A_NORMAL;
    // With eight colours the edit field and the dialog share one grey.
    if (COLORS >= 16) attributes[edit_text] = A_NORMAL;
}

void too_small(const painter& screen, int columns, int lines) {
    screen.message("Az ablak túl kicsi, legalább "_w1250 + std::to_string(columns) + "×"_w1250 + std::to_string(lines) +
              " kell.");
}

}  // namespace velkor::term
