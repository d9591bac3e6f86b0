// A single-line edit control without the screen: Windows-1250 text, a caret,
// a length limit, sideways scrolling, and the dialog habit of selecting the
// whole text when the focus arrives by keyboard (typing then replaces it).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "viewer/term/keys.h"

namespace velkor::term {

class line_field {
public:
    line_field(std::size_t limit, bool read_only) : limit_(limit), read_only_(read_only) {}

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit), caret at the start.
    void set_text(std::string_view text);
    std::size_t caret() const { return caret_; }
    bool all_selected() const { return all_selected_ && !text_.empty(); }
    void select_all() { all_selected_ = true; }
    void place_caret(std::size_t column);  // a click: column within the shown part

    // Editing and caret keys; returns true when the key was the field's.
    bool handle_key(const key_event& event);

    // The first character shown in a field `width` columns wide, scrolled
    // so that the caret is visible.
    std::size_t first_shown(std::size_t width);
    // Moves the shown part sideways by `columns` (left when negative), as
    // far as the text goes; the caret comes along where it would leave the
    // view, so that the field stays where it was moved to.
    void scroll_view(int columns, std::size_t width);

private:
    std::string text_;
    std::size_t limit_;
    bool read_only_;
    std::size_t caret_ = 0;
    std::size_t scroll_ = 0;
    bool all_selected_ = false;
};

}  // namespace velkor::term
