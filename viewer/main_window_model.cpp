/*
 * Carries out the window's commands by loading documents and searching the outline through the
 * window's parts. Loading sets search_start_, which the search button reads and F3 only updates,
 * since F3 works from the selection. A failed button search stores null there, while a failed F3
 * leaves it alone.
 */
#include "viewer/main_window_model.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "viewer/document_loader.h"
#include "viewer/tree_search.h"

namespace velkor {
namespace {

// Copies at most size - 1 characters and a NUL.
void copy_cut(char* destination, std::size_t size, std::string_view text) {
    // size must be at least 1, or size - 1 wraps round; with size 4, "abcdef" becomes "abc".
    const std::size_t length = std::min(text.size(), size - 1);
    text.copy(destination, length);
    destination[length] = '\0';
}

}  // namespace

NodeHandle search_step(const OutlineView& view, NodeHandle start, std::string_view field_text) {
    char pattern[search_read_size];
    copy_cut(pattern, sizeof pattern, field_text);
    platform::ansi_upper(pattern);
    return search_nodes(view, start, pattern);
}

main_window_model::main_window_model(window& parts, const char* first_folder) : window_(parts) {
    copy_cut(last_path_, sizeof last_path_, first_folder);
}

void main_window_model::start(const char* path) {
    if (*path) open_document(path);
}

NodeHandle main_window_model::run(viewer_command command) {
    switch (command) {
    case viewer_command::search: return search();
    case viewer_command::find_next: return find_match(true);
    case viewer_command::find_previous: return find_match(false);
    case viewer_command::open: open(); break;
    case viewer_command::close: window_.end(); break;
    }
    return NodeHandle();
}

void main_window_model::open_document(const char* path) {
    window_.show_caption(path);
    search_start_ = load_document(window_.outline_sink(), path);
    search_failed_ = false;
    // Set after the load, so a selection change reported while the outline is rebuilt cannot clear
    // it.
    at_document_start_ = true;
    window_.outline_replaced();
}

NodeHandle main_window_model::search() {
    char text[search_read_size] = "";
    window_.read_search_text(text, search_read_size);
    const OutlineView& view = window_.outline_view();
    // Without this a search that found nothing would leave no start, and
    // nothing could be found until the document was opened again.
    const NodeHandle start = search_start_.is_null() && search_failed_ ? view.first_top() : search_start_;
    // Stored even when null; search_failed_ tells that null from the one a document without nodes
    // leaves.
    search_start_ = search_step(view, start, text);
    search_failed_ = search_start_.is_null();
    if (search_start_) {
        at_document_start_ = false;
        window_.select_found(search_start_);
    }
    return search_start_;
}

NodeHandle main_window_model::find_match(bool forward) {
    char pattern[search_read_size] = "";
    window_.read_search_text(pattern, search_read_size);
    platform::ansi_upper(pattern);
    const OutlineView& view = window_.outline_view();
    const NodeHandle from = at_document_start_ ? NodeHandle() : window_.selected_node();
    const NodeHandle found = forward ? find_next(view, from, pattern) : find_previous(view, from, pattern);
    if (found) {
        search_start_ = found;
        search_failed_ = false;
        // Cleared here because selection_changed keeps the flag when the match is the first node;
        // the next F3 would then find that node again.
        at_document_start_ = false;
        window_.select_found(found);
    }
    return found;
}

void main_window_model::open() {
    const std::string path = window_.pick_document(last_path_, document_picker);
    if (path.empty()) return;
    // Only the remembered copy is cut to fit; the document is opened by its full path.
    copy_cut(last_path_, sizeof last_path_, path);
    open_document(path.c_str());
}

void main_window_model::selection_changed(NodeHandle node) {
    if (node != window_.outline_view().first_top()) at_document_start_ = false;
    // Starts empty so that a null node blanks the field.
    char text[node_text_buffer_size] = "";
    if (node) node_text(window_.outline_view(), node, text, node_text_read_size);
    window_.show_node_text(text);
}

}  // namespace velkor
