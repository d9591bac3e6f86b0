// What the viewer's main window does, apart from any window system: opening
// a document, the search button, the open and close commands and the text
// of the selected node. A window (the Windows dialog over its controls, the
// terminal window over its models) gives the model its parts and hands it
// the user's commands; the model keeps the state that lives as long as the
// window: the node where the next search begins and the last opened path.
#pragma once
#include <string>
#include <string_view>

#include "viewer/outline_sink.h"
#include "viewer/window_settings.h"

namespace velkor {

// The search button, F3 and Shift+F3 (find_next, find_previous), the open
// and close buttons.
enum class viewer_command { search, find_next, find_previous, open, close };

// One press of the search button: the field's text as a search reads it
// (its first search_read_size - 1 characters), upper-cased with the ANSI
// upper-casing, searched for from start. The result, a null one too, is
// where the next search starts.
NodeHandle search_step(const OutlineView& view, NodeHandle start, std::string_view field_text);

class main_window_model {
public:
    // The parts of a window that the commands use.
    class window {
    public:
        virtual ~window() = default;
        // The tree: where a document's outline goes, and what a search reads.
        virtual OutlineSink& outline_sink() = 0;
        virtual const OutlineView& outline_view() = 0;
        virtual void show_caption(const char* text) = 0;
        // The search field's text, at most capacity - 1 characters and a NUL.
        virtual void read_search_text(char* buffer, int capacity) = 0;
        // Selects the node a search found and gives the tree the focus.
        virtual void select_found(NodeHandle node) = 0;
        // The tree's selected node; null for none.
        virtual NodeHandle selected_node() = 0;
        virtual void show_node_text(const char* text) = 0;
        // Asks the user for a document, starting at initial_folder; "" when
        // the user cancelled.
        virtual std::string pick_document(const char* initial_folder, const picker_settings& settings) = 0;
        // Ends the window.
        virtual void end() = 0;
        // The loader cleared the outline and built the new document's (an
        // empty one too, also when the file did not open).
        virtual void outline_replaced() {}
    };

    // first_folder: where the first open dialog starts.
    main_window_model(window& parts, const char* first_folder);
    main_window_model(const main_window_model&) = delete;
    main_window_model& operator=(const main_window_model&) = delete;

    // The document path of the command line (quotes already removed); ""
    // opens nothing.
    void start(const char* path);
    // The command's work; for a search, the node found (null for none and
    // for the other commands).
    NodeHandle run(viewer_command command);

    // The search button: the search field's text from search_start, which
    // becomes the result. After a search that found nothing the next one
    // starts again at the first top-level node. Returns the node found.
    NodeHandle search();
    // F3 (forward) and Shift+F3: the next or previous match of the search
    // field's text from the selected node, going round the outline once. A
    // node found is selected and becomes search_start; nothing found changes
    // nothing. Right after a document opens, until the selection moves off
    // its first node or a search finds one, they search from before the
    // first node, as from no node: F3 tests the first node first, though
    // the tree may have selected it on getting the focus. Returns the node
    // found.
    NodeHandle find_match(bool forward);
    // The caption shows the path, and the document's first node becomes the
    // next search's start (null when the file did not open or has none).
    void open_document(const char* path);
    // The selection moved to node (null for none): its text goes to the
    // node-text field.
    void selection_changed(NodeHandle node);

    NodeHandle search_start() const { return search_start_; }
    const char* last_path() const { return last_path_; }

private:
    void open();

    window& window_;
    NodeHandle search_start_;
    bool search_failed_ = false;  // the last search found nothing
    bool at_document_start_ = false;  // F3 from before the first node (see find_match)
    char last_path_[last_path_size];
};

}  // namespace velkor
