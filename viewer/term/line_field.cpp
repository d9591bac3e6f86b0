/*
 * Edits one line of text through keys and clicks and keeps the caret in view. caret_ may equal the
 * text's length; scroll_ is the first character shown, and place_caret counts from it. Changing
 * the text as a whole resets both.
 */
#include "viewer/term/line_field.h"

#include <algorithm>

namespace velkor::term {

void line_field::set_text(std::string_view text) {
    text_.assign(text.substr(0, limit_));
    caret_ = scroll_ = 0;
    all_selected_ = false;
}

void line_field::place_caret(std::size_t column) {
    caret_ = std::min(scroll_ + column, text_.size());
    all_selected_ = false;
}

bool line_field::handle_key(const key_event& event) {
    // Read once, before the cases change the text that all_selected() depends on.
    const bool replace = all_selected();
    switch (event.code) {
    case key::character: {
        const auto c = static_cast<unsigned char>(event.ch);
        // Refused keys leave the selection as it is, since the flag is cleared only at the end.
        if (event.alt || c < 0x20 || c == 0x7F) return false;
        if (read_only_) return true;
        if (replace) set_text("");
        if (text_.size() >= limit_) return true;
        text_.insert(caret_++, 1, event.ch);
        break;
    }
    case key::backspace:
        if (read_only_) return true;
        if (replace)
            set_text("");
        else if (caret_ > 0)
            text_.erase(--caret_, 1);
        break;
    case key::del:
        if (read_only_) return true;
        if (replace)
            set_text("");
        else if (caret_ < text_.size())
            text_.erase(caret_, 1);
        break;
    case key::left:
        if (replace) caret_ = 0;
        else if (caret_ > 0) --caret_;
        break;
    case key::right:
        // With the whole text selected, Right goes to its end and Left to its start, wherever the
        // caret was.
        if (replace) caret_ = text_.size();
        else if (caret_ < text_.size()) ++caret_;
        break;
    case key::home: caret_ = 0; break;
    case key::end: caret_ = text_.size(); break;
    default: return false;
    }
    all_selected_ = false;
    return true;
}

void line_field::scroll_view(int columns, std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    // The caret after the last character keeps a column, as in first_shown.
    const std::size_t last = text_.size() >= width ? text_.size() - width + 1 : 0;
    // Signed, so that moving left past the start gives a negative number to clamp and does not
    // wrap.
    const auto wanted = static_cast<long long>(scroll_) + columns;
    scroll_ = static_cast<std::size_t>(std::clamp<long long>(wanted, 0, static_cast<long long>(last)));
    // With 10 characters and width 4, scroll_ can reach 7: characters 7 to 9 show and the caret
    // may stand at 10.
    caret_ = std::clamp(caret_, scroll_, std::min(scroll_ + width - 1, text_.size()));
}

std::size_t line_field::first_shown(std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    if (caret_ < scroll_) scroll_ = caret_;
    // The caret may stand after the last character: keep a column for it.
    if (caret_ >= scroll_ + width) scroll_ = caret_ - width + 1;
    scroll_ = std::min(scroll_, text_.size());
    return scroll_;
}

}  // namespace velkor::term
