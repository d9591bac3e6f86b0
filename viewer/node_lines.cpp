#include "viewer/node_lines.h"

#include <algorithm>
#include <cstring>

#include "text/hun_case.h"

namespace velkor::detail {

NodeHandle node_lines::insert(NodeHandle parent, char* line, std::size_t length, int image, bool has_children) {
    if (length > 0 && (line[0] == ' ' || line[length - 1] == ' ')) trim_spaces(line);
    const NodeHandle node = sink_.insert_node(parent, line, image, image, has_children);
    if (parent.is_null() && !top_inserted_) {
        top_inserted_ = true;
        first_top_ = node;
    }
    return node;
}

NodeHandle node_lines::insert_tag(NodeHandle parent, const tag_split& split, int image, bool has_children) {
    std::memcpy(line_, split.tag, split.tag_length + 1);  // a tag text fits the line
    return insert(parent, line_, split.tag_length, image, has_children);
}

NodeHandle node_lines::insert_text_leaf(NodeHandle parent, const tag_split& split, std::string_view content) {
    std::size_t n = 0;
    const std::size_t limit = std::min<std::size_t>(content.size(), leaf_text_limit);
    while (n < limit && content[n] != '<') {
        leaf_[n] = content[n];
        ++n;
    }
    leaf_[n] = '\0';
    return insert_leaf(parent, split, n);
}

NodeHandle node_lines::insert_cdata_leaf(NodeHandle parent, const tag_split& split, std::string_view content) {
    const std::string_view section = content.substr(cdata_open.size());
    const std::size_t n = std::min<std::size_t>(std::min(section.find("]]>"), section.size()), leaf_text_limit);
    std::memcpy(leaf_, section.data(), n);
    leaf_[n] = '\0';
    return insert_leaf(parent, split, n);
}

NodeHandle node_lines::insert_leaf(NodeHandle parent, const tag_split& split, std::size_t leaf_length) {
    std::size_t n = 0;
    auto append = [&](const char* part, std::size_t length) {
        length = std::min(length, line_limit - n);
        std::memcpy(line_ + n, part, length);
        n += length;
    };
    append(split.tag, split.tag_length);
    append(" : ", 3);
    append(leaf_, leaf_length);
    line_[n] = '\0';
    return insert(parent, line_, n, image_item, false);
}

}  // namespace velkor::detail
