// The viewer's window in a terminal, without the terminal: the caption, the
// outline's tree, the bottom row (search field, node-text field and the
// buttons "&Keres", "&Megnyit", "&Bezár"), the focus and the keys. What the
// commands do is the viewer's model (viewer/main_window_model.h), as in the
// Windows dialog. The screen code draws the window and feeds it keys; the
// tests drive it alone.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "viewer/main_window_model.h"
#include "viewer/memory_outline.h"
#include "viewer/first_screen_sink.h"
#include "viewer/term/keys.h"
#include "viewer/term/line_field.h"
#include "viewer/term/tree_control.h"

namespace velkor::term {

// The controls in the dialog's tab order.
enum class control { tree, search_text, node_text, search_button, open_button, close_button };
inline constexpr std::array<control, 6> tab_order = {control::tree,          control::search_text,
                                                     control::node_text,     control::search_button,
                                                     control::open_button,   control::close_button};

// "&Keres" and its kin (Windows-1250): the text and the Alt letter after '&'.
const char* button_text(control button);
char button_shortcut(control button);
// The button's label as drawn ("Keres") and the position of its Alt letter.
std::string button_label(control button, std::size_t* shortcut_at = nullptr);

class main_window final : private main_window_model::window {
public:
    // Asks the user for a file with the settings' title and filters,
    // starting in the folder of `last_path`; the chosen path (Windows-1250)
    // or "" when cancelled.
    using file_picker = std::function<std::string(const std::string& last_path, const picker_settings& settings)>;

    explicit main_window(file_picker pick_file);

    // The command line (Windows-1250, arguments joined with spaces): every
    // '"' is removed and the rest, when not empty, is opened.
    void start(std::string command_line);
    // Called after the caption shows a new path and before it loads, so that
    // the screen can show it while a big document is read, and again while it
    // is built, until its first screen of rows is there.
    void on_loading(std::function<void()> hook) { on_loading_ = std::move(hook); }
    // Where the copy keys of the tree put a text (Windows-1250): 'c' the
    // selected node's text, 'p' its path of element names.
    void on_copy(std::function<void(const std::string&)> copy) { copy_ = std::move(copy); }
    // The node-text field's width on the screen, which Shift+Left and
    // Shift+Right, and the wheel over it, scroll by half of.
    void set_node_field_width(int columns) { node_field_width_ = columns; }
    // Moves the node-text field's view by half its width, steps times
    // (left when negative).
    void scroll_node_text(int steps);

    void handle_key(const key_event& event);
    void set_focus(control target, bool by_keyboard);
    void press(control button);  // the button's command
    void click_field(control field, std::size_t column);
    void click_tree(int screen_row, int column, bool double_click);
    void tree_selection_changed();  // shows the selected node's text

    void open_document(const std::string& path);

    const std::string& caption() const { return caption_; }
    control focus() const { return focus_; }
    bool closed() const { return closed_; }
    NodeHandle search_start() const { return model_.search_start(); }
    const char* last_path() const { return model_.last_path(); }
    const memory_outline& outline() const { return outline_; }
    tree_control& tree() { return tree_; }
    const tree_control& tree() const { return tree_; }
    line_field& search_field() { return search_field_; }
    line_field& node_field() { return node_field_; }
    const line_field& search_field() const { return search_field_; }
    const line_field& node_field() const { return node_field_; }

private:
    bool handle_shortcut(char letter);
    // The tree's own letters: the copy keys. False for any other key.
    bool copy_key(const key_event& event);

    // The window's parts as the model sees them.
    OutlineSink& outline_sink() override { return building_; }
    const OutlineView& outline_view() override { return outline_; }
    void show_caption(const char* text) override;
    void read_search_text(char* buffer, int capacity) override;
    void select_found(NodeHandle node) override;
    NodeHandle selected_node() override;
    void show_node_text(const char* text) override { node_field_.set_text(text); }
    std::string pick_document(const char* initial_folder, const picker_settings& settings) override;
    void end() override { closed_ = true; }
    void outline_replaced() override;
    bool show_first_screen();

    file_picker pick_file_;
    std::function<void()> on_loading_;
    std::function<void(const std::string&)> copy_;
    int node_field_width_ = 1;
    memory_outline outline_;
    tree_control tree_;
    line_field search_field_{search_field_limit, false};
    line_field node_field_{node_text_read_size - 1, true};
    std::string caption_ = usage_caption;
    control focus_ = control::tree;
    bool closed_ = false;
    main_window_model model_{*this, "/"};
    detail::first_screen_sink building_{outline_, [this] { return show_first_screen(); }};
};

}  // namespace velkor::term
