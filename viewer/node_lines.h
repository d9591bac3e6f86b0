// Internal to the outline builder (velkor.h leaves it out): the lines of
// the nodes it inserts, as the user sees them: a start tag alone, or
// "tag : text" with the element's text, trimmed of spaces and cut to the
// line buffer.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/hun_case.h"
#include "viewer/outline_sink.h"
#include "viewer/tag_split.h"

namespace velkor::detail {

class node_lines {
public:
    // `leaf` holds leaf_text_limit + 1 bytes.
    node_lines(OutlineSink& sink, char* leaf) : sink_(sink), leaf_(leaf) {}

    // The tag text alone as the node's line.
    NodeHandle insert_tag(NodeHandle parent, const tag_split& split, int image, bool has_children) {
        std::memcpy(line_, split.tag, split.tag_length + 1);  // a tag text fits the line
        return insert(parent, line_, split.tag_length, image, has_children);
    }
    // "tag : text" for an element whose content begins with text or a
    // CDATA section: the content's whole text with the tags left out and
    // the sections' texts in, at most leaf_text_limit characters.
    NodeHandle insert_text_leaf(NodeHandle parent, const tag_split& split, std::string_view content);
    // The text between two siblings as a leaf of its own: without the white
    // space at its ends, cut as every node line is.
    NodeHandle insert_text(NodeHandle parent, std::string_view text);

    static bool starts_cdata(std::string_view content) { return content.starts_with(cdata_open); }

    // The first node inserted at the top level (null when its insertion
    // failed), and whether there was one.
    NodeHandle first_top() const { return first_top_; }
    bool top_inserted() const { return top_inserted_; }

private:
    static constexpr std::string_view cdata_open = "<![CDATA[";

    // Every line is trimmed of its spaces; the first node of the top level
    // is kept.
    NodeHandle insert(NodeHandle parent, char* line, std::size_t length, int image, bool has_children) {
        if (length > 0 && (line[0] == ' ' || line[length - 1] == ' ')) trim_spaces(line);
        const NodeHandle node = sink_.insert_node(parent, line, image, image, has_children);
        if (parent.is_null() && !top_inserted_) {
            top_inserted_ = true;
            first_top_ = node;
        }
        return node;
    }
    // The content's text into the leaf buffer; its length.
    std::size_t element_text(std::string_view content);

    OutlineSink& sink_;
    char* leaf_;
    NodeHandle first_top_;
    bool top_inserted_ = false;
    char line_[outline_buffer_size];
    tag_split inner_;  // a tag inside an element's text, to be left out
};

}  // namespace velkor::detail
