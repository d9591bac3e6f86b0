// Internal to the outline builder (velkor.h leaves it out): the element
// walk. A level is one build_node call: the element at the start of a
// chunk and its following siblings. Levels are kept on a stack of our own,
// so a deeply nested document cannot exhaust the machine stack; every chunk
// is a view into the one stripped text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/element_end.h"
#include "viewer/node_lines.h"
#include "viewer/outline_sink.h"
#include "viewer/tag_split.h"

namespace velkor::detail {

class element_walk {
public:
    // `leaf` holds leaf_text_limit + 1 bytes; `depth` is the nesting
    // counter of the whole build.
    element_walk(OutlineSink& sink, std::string_view text, char* leaf, std::int8_t depth_limit, int& depth,
                 bool use_index);

    // Lets the walk give the text's pages back to the system behind it: it
    // never reads before the element it has reached. `text` is the text's
    // own (writable) start.
    void discard_behind(char* text) { discardable_ = text; }

    // Where the chunk of the root element, at the text's start, ends (see
    // element_ends::root_end).
    std::size_t root_end(std::string_view pattern) { return ends_.root_end(pattern, split_); }

    // The first node inserted at the top level (null when its insertion
    // failed), and whether there was one.
    NodeHandle first_top() const { return lines_.first_top(); }
    bool top_inserted() const { return lines_.top_inserted(); }

    // Inserts the element at begin and its following siblings up to end
    // under parent. Returns the last node inserted at this level, a
    // non-null marker when nothing failed, or null after a failed insertion.
    NodeHandle run(std::size_t begin, std::size_t end, NodeHandle parent);

private:
    struct level {
        NodeHandle parent;
        std::size_t end;          // the end of the chunk
        NodeHandle result;
        int depth;
        bool real_close;          // the element ends in a closing tag, not "/>"
        bool child_running;
        std::size_t close_at;     // the closing tag or "/>"
        std::size_t close_length;
        std::size_t content_begin;
        std::size_t content_end;
        // A closing tag right after the start tag: `<e></e>` is a leaf.
        bool empty_element;
    };

    void reached(std::size_t pos);
    void open_level(NodeHandle parent, std::size_t begin, std::size_t end);
    void find_element(level& current, std::size_t pos);
    void insert_element(level& current);
    void next_sibling(level& current);
    // Past the layout (white space and references to it) from pos.
    std::size_t skip_layout(std::size_t pos, std::size_t end) const;
    bool starts_start_tag(std::size_t pos, std::size_t end) const;
    void expand(const level& current);
    static void set_content(level& current, bool real_close, std::size_t close_at, std::size_t close_length,
                            std::size_t begin, std::size_t end);
    static void clear_content(level& current);

    OutlineSink& sink_;
    std::string_view text_;
    std::int8_t depth_limit_;
    int& depth_;
    element_ends ends_;
    node_lines lines_;
    std::vector<level> levels_;
    char* discardable_ = nullptr;
    std::size_t discarded_ = 0;  // the text before it is given back
    tag_split split_;
};

}  // namespace velkor::detail
