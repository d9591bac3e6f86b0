// Internal to the outline builder (velkor.h leaves it out): the lines of
// the nodes it inserts, as the user sees them: a start tag alone, or
// "tag : text" with the element's text, trimmed of spaces and cut to the
// line buffer.
#pragma once
#include <cstddef>
#include <string_view>

#include "viewer/outline_sink.h"
#include "viewer/tag_split.h"

namespace velkor::detail {

class node_lines {
public:
    // `leaf` holds leaf_text_limit + 1 bytes.
    node_lines(OutlineSink& sink, char* leaf) : sink_(sink), leaf_(leaf) {}

    // The tag text alone as the node's line.
    NodeHandle insert_tag(NodeHandle parent, const tag_split& split, int image, bool has_children);
    // "tag : text" for an element whose content begins with text: the text
    // up to the first '<' or the content's end, at most leaf_text_limit
    // characters.
    NodeHandle insert_text_leaf(NodeHandle parent, const tag_split& split, std::string_view content);
    // "tag : text" for an element whose content is a CDATA section: the
    // section's text, up to its "]]>" or the end of the content.
    NodeHandle insert_cdata_leaf(NodeHandle parent, const tag_split& split, std::string_view content);

    static bool starts_cdata(std::string_view content) { return content.starts_with(cdata_open); }

    // The first node inserted at the top level (null when its insertion
    // failed), and whether there was one.
    NodeHandle first_top() const { return first_top_; }
    bool top_inserted() const { return top_inserted_; }

private:
    static constexpr std::string_view cdata_open = "<![CDATA[";

    NodeHandle insert(NodeHandle parent, char* line, std::size_t length, int image, bool has_children);
    // "tag : " and the first leaf_length characters of the leaf buffer.
    NodeHandle insert_leaf(NodeHandle parent, const tag_split& split, std::size_t leaf_length);

    OutlineSink& sink_;
    char* leaf_;
    NodeHandle first_top_;
    bool top_inserted_ = false;
    char line_[outline_buffer_size];
};

}  // namespace velkor::detail
