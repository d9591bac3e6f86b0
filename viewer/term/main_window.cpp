#include "viewer/term/main_window.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "text/hun_case.h"
#include "viewer/document_loader.h"
#include "viewer/tree_search.h"

namespace velkor::term {
namespace {

// Forwards to the outline and notes whether the loader cleared it: a file
// that cannot be opened leaves the previous document in place.
class tracking_sink final : public OutlineSink {
public:
    explicit tracking_sink(memory_outline& outline) : outline_(outline) {}
    bool cleared() const { return cleared_; }

    void clear_all() override {
        cleared_ = true;
        outline_.clear_all();
    }
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override {
        return outline_.insert_node(parent, text, image, selected_image, has_children);
    }
    void expand_node(NodeHandle node) override { outline_.expand_node(node); }
    void make_first_visible(NodeHandle node) override { outline_.make_first_visible(node); }

private:
    memory_outline& outline_;
    bool cleared_ = false;
};

}  // namespace

const char* button_text(control button) {
    switch (button) {
    case control::search_button: return "&Keres"_w1250;
    case control::open_button: return "&Megnyit"_w1250;
    case control::close_button: return "&Bezár"_w1250;
    default: return "";
    }
}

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

// The maker mark is the Windows dialog's, so that both builds read the same.
const char* usage_caption() { return "Velkor Szoftver - Használat : Velkor <fájlnév>"_w1250; }

main_window::main_window(file_picker pick_file) : pick_file_(std::move(pick_file)), caption_(usage_caption()) {}

void main_window::start(std::string command_line) {
    remove_char(command_line.data(), '"');
    command_line.resize(std::char_traits<char>::length(command_line.c_str()));
    if (!command_line.empty()) open_document(command_line);
}

void main_window::open_document(const std::string& path) {
    caption_ = path;
    if (on_loading_) on_loading_();
    tracking_sink sink(outline_);
    search_start_ = load_document(sink, path.c_str());
    if (!sink.cleared()) return;  // the file did not open: the old outline stays
    tree_.reset(outline_);
    node_field_.set_text("");
    if (focus_ == control::tree && tree_.focus_gained()) tree_selection_changed();
}

void main_window::search() {
    char pattern[search_read_limit + 1];
    const std::string& text = search_field_.text();
    const std::size_t length = std::min(text.size(), search_read_limit);
    text.copy(pattern, length);
    pattern[length] = '\0';
    platform::ansi_upper(pattern);

    search_start_ = search_nodes(outline_, search_start_, pattern);
    if (search_start_.is_null()) return;
    if (tree_.select(node_id(outline_.index_of(search_start_)))) tree_selection_changed();
    set_focus(control::tree, false);
}

void main_window::open() {
    if (!pick_file_) return;
    const std::string path = pick_file_(last_path_);
    if (path.empty()) return;
    last_path_ = path.substr(0, last_path_limit);
    open_document(path);
}

void main_window::tree_selection_changed() {
    char text[node_text_capacity + 2];
    const node_id node = tree_.selected();
    if (node == no_node) {
        node_field_.set_text("");
        return;
    }
    outline_.node_text(memory_outline::handle_of(node), text, node_text_capacity);
    node_field_.set_text(text);
}

void main_window::set_focus(control target, bool by_keyboard) {
    focus_ = target;
    if (target == control::tree && tree_.focus_gained()) tree_selection_changed();
    if (by_keyboard && target == control::search_text) search_field_.select_all();
    if (by_keyboard && target == control::node_text) node_field_.select_all();
}

void main_window::press(control button) {
    switch (button) {
    case control::search_button: search(); break;
    case control::open_button: open(); break;
    case control::close_button: closed_ = true; break;
    default: break;
    }
}

void main_window::click_field(control field, std::size_t column) {
    set_focus(field, false);
    if (field == control::search_text) search_field_.place_caret(column);
    if (field == control::node_text) node_field_.place_caret(column);
}

void main_window::click_tree(int screen_row, int column, bool double_click) {
    focus_ = control::tree;
    if (tree_.click(screen_row, column, double_click)) tree_selection_changed();
    set_focus(control::tree, false);
}

bool main_window::handle_shortcut(char letter) {
    char upper[2] = {letter, '\0'};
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
    if (event.alt) {
        if (event.code == key::character) handle_shortcut(event.ch);
        return;
    }
    const auto at = std::find(tab_order.begin(), tab_order.end(), focus_) - tab_order.begin();
    const bool on_button = focus_ == control::search_button || focus_ == control::open_button ||
                           focus_ == control::close_button;
    switch (event.code) {
    case key::tab: set_focus(tab_order[(at + 1) % tab_order.size()], true); return;
    case key::back_tab: set_focus(tab_order[(at + tab_order.size() - 1) % tab_order.size()], true); return;
    case key::escape: return;  // the dialog has no cancel command
    case key::enter:
        // A focused button takes Enter; elsewhere it is the default button's.
        press(on_button ? focus_ : control::search_button);
        return;
    default: break;
    }
    switch (focus_) {
    case control::tree:
        if (tree_.handle_key(event)) tree_selection_changed();
        break;
    case control::search_text: search_field_.handle_key(event); break;
    case control::node_text: node_field_.handle_key(event); break;
    default:
        if (event.code == key::character && event.ch == ' ') press(focus_);
        break;
    }
}

}  // namespace velkor::term
