/*
 * Joins the tree, the two fields and the buttons to the viewer's model. Keys enter at handle_key,
 * and buttons and accelerators become model_ commands; the model answers through the window
 * overrides, such as show_caption and select_found. When the tree reports a changed selection,
 * tree_selection_changed passes it to the model. The tree shows outline_, so it is reset whenever
 * that is replaced.
 */
#include "viewer/term/main_window.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "viewer/node_path.h"

namespace velkor::term {

const char* button_text(control button) {
    switch (button) {
    case control::search_button: return "&Keres"_w1250;
    case control::open_button: return "&Megnyit"_w1250;
    case control::close_button: return "&Bezár"_w1250;
    default: return "";
    }
}

// "&Keres" gives "Keres" with the shortcut at 0. An '&' at the very end stays as text, and without
// a shortcut *shortcut_at is not written, so callers set it beforehand.
std::string button_label(control button, std::size_t* shortcut_at) {
    std::string label;
    for (const char* p = button_text(button); *p; ++p) {
        if (*p == '&' && p[1]) {
            if (shortcut_at) *shortcut_at = label.size();
            ++p;
        }
        label += *p;
    }
    return label;
}

char button_shortcut(control button) {
    std::size_t at = 0;
    const std::string label = button_label(button, &at);
    char letter[2] = {label.empty() ? '\0' : label[at], '\0'};
    return *platform::ansi_upper(letter);
}

main_window::main_window(file_picker pick_file) : pick_file_(std::move(pick_file)) {}

void main_window::start(std::string command_line) {
    // remove_char sees only the raw buffer and cannot shorten the string's size(), so the result
    // is passed on as a zero-terminated text.
    remove_char(command_line.data(), '"');
    model_.start(command_line.c_str());
}

void main_window::open_document(const std::string& path) { model_.open_document(path.c_str()); }

void main_window::tree_selection_changed() { model_.selection_changed(selected_node()); }

void main_window::show_caption(const char* text) {
    caption_ = text;
    if (on_loading_) on_loading_();
}

void main_window::read_search_text(char* buffer, int capacity) {
    const std::string& text = search_field_.text();
    // capacity must be at least 1: at 0 the subtraction would wrap to a huge length. A longer text
    // is cut to leave room for the zero, which copy() does not write.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    text.copy(buffer, length);
    buffer[length] = '\0';
}

void main_window::select_found(NodeHandle node) {
    if (tree_.select(node_id(outline_.index_of(node)))) tree_selection_changed();
    // Not by keyboard: the focus moves because of a search, not through Tab.
    set_focus(control::tree, false);
}

NodeHandle main_window::selected_node() {
    const node_id node = tree_.selected();
    return node == no_node ? NodeHandle() : memory_outline::handle_of(node);
}

std::string main_window::pick_document(const char* initial_folder, const picker_settings& settings) {
    return pick_file_ ? pick_file_(initial_folder, settings) : std::string();
}

// The rows of a document that is still being built, on the screen.
bool main_window::show_first_screen() {
    // Called while the outline is still growing, so the tree is reset to the nodes there are so
    // far. Returning true once the rows fill the tree's height ends these calls for this document.
    outline_replaced();
    if (on_loading_) on_loading_();
    return tree_.rows().row_count() >= static_cast<std::uint32_t>(tree_.height());
}

void main_window::outline_replaced() {
    tree_.reset(outline_);
    // The old text belongs to a node that is gone. It is cleared before focus_gained, which may
    // select a node and have its text shown.
    node_field_.set_text("");
    if (focus_ == control::tree && tree_.focus_gained()) tree_selection_changed();
}

void main_window::set_focus(control target, bool by_keyboard) {
    focus_ = target;
    // focus_gained tells whether the selection changed, and the model hears of it only then.
    if (target == control::tree && tree_.focus_gained()) tree_selection_changed();
    if (by_keyboard && target == control::search_text) search_field_.select_all();
    if (by_keyboard && target == control::node_text) node_field_.select_all();
}

void main_window::press(control button) {
    switch (button) {
    case control::search_button: model_.run(viewer_command::search); break;
    case control::open_button: model_.run(viewer_command::open); break;
    case control::close_button: model_.run(viewer_command::close); break;
    default: break;
    }
}

void main_window::click_field(control field, std::size_t column) {
    set_focus(field, false);
    if (field == control::search_text) search_field_.place_caret(column);
    if (field == control::node_text) node_field_.place_caret(column);
}

void main_window::click_tree(int screen_row, int column, bool double_click) {
    // Set directly so that the click is handled before set_focus calls focus_gained, which may
    // change the selection itself.
    focus_ = control::tree;
    if (tree_.click(screen_row, column, double_click)) tree_selection_changed();
    set_focus(control::tree, false);
}

void main_window::scroll_node_text(int steps) {
    const int width = std::max(node_field_width_, 1);
    // A field 41 columns wide moves by 20 a step; a width of 1 would give 0, so a step is at least
    // one column.
    node_field_.scroll_view(steps * std::max(width / 2, 1), std::size_t(width));
}

bool main_window::copy_key(const key_event& event) {
    if (event.code != key::character || (event.ch != 'c' && event.ch != 'p')) return false;
    const NodeHandle node = selected_node();
    // The letter counts as used even with nothing to copy, so that it does not reach the tree as
    // an ordinary key.
    if (node.is_null() || !copy_) return true;
    if (event.ch == 'c')
        copy_(std::string(outline_.text(std::size_t(outline_.index_of(node)))));
    else
        copy_(element_path(outline_, node));
    return true;
}

bool main_window::handle_shortcut(char letter) {
    char upper[2] = {letter, '\0'};
    // Both letters go through ansi_upper, so the case of the pressed letter does not matter.
    platform::ansi_upper(upper);
    for (control button : {control::search_button, control::open_button, control::close_button}) {
        if (button_shortcut(button) == upper[0]) {
            // A button's Alt letter focuses and presses it, as in a dialog.
            set_focus(button, true);
            press(button);
            return true;
        }
    }
    return false;
}

void main_window::handle_key(const key_event& event) {
    // Alt keys end here, matched or not, so an Alt letter is never typed into a field or taken by
    // the tree.
    if (event.alt) {
        if (event.code == key::character) handle_shortcut(event.ch);
        return;
    }
    // The position in tab_order; adding size() - 1 steps back without going below zero, from the
    // tree (0) to 5, the close button.
    const auto at = std::find(tab_order.begin(), tab_order.end(), focus_) - tab_order.begin();
    const bool on_button = focus_ == control::search_button || focus_ == control::open_button ||
                           focus_ == control::close_button;
    switch (event.code) {
    case key::tab: set_focus(tab_order[(at + 1) % tab_order.size()], true); return;
    case key::back_tab: set_focus(tab_order[(at + tab_order.size() - 1) % tab_order.size()], true); return;
    case key::escape: return;  // the dialog has no cancel command
    // Wherever the focus is, as the dialog's accelerators.
    case key::f3: model_.run(viewer_command::find_next); return;
    case key::shift_f3: model_.run(viewer_command::find_previous); return;
    case key::shift_left: scroll_node_text(-1); return;
    case key::shift_right: scroll_node_text(1); return;
    case key::enter:
        // A focused button takes Enter; elsewhere it is the default button's.
        press(on_button ? focus_ : control::search_button);
        return;
    default: break;
    }
    switch (focus_) {
    case control::tree:
        // The copy keys come first, so the tree does not see a plain 'c' or 'p'.
        if (!copy_key(event) && tree_.handle_key(event)) tree_selection_changed();
        break;
    case control::search_text: search_field_.handle_key(event); break;
    case control::node_text: node_field_.handle_key(event); break;
    default:
        // The remaining controls are the buttons, which Space presses as Enter does.
        if (event.code == key::character && event.ch == ' ') press(focus_);
        break;
    }
}

}  // namespace velkor::term
