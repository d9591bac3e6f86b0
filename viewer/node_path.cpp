/*
 * Builds a node's path by climbing through parent_of() and cutting each text down to its name.
 */
#include "viewer/node_path.h"

#include <vector>

#include "viewer/outline_builder.h"

namespace velkor {

std::string_view element_name(std::string_view text) {
    if (!text.empty() && text.front() == '<') text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size()) {
        const char c = text[end];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>') break;
        // A '/' elsewhere belongs to the name: "<a/b/>" gives "a/b".
        if (c == '/' && end + 1 < text.size() && text[end + 1] == '>') break;
        ++end;
    }
    return text.substr(0, end);
}

std::string element_path(const OutlineView& view, NodeHandle node) {
    std::vector<std::string> names;
    char text[outline_buffer_size];
    // Names are copied because the next round overwrites text. They are gathered from the node
    // upwards, hence the reverse walk below.
    for (; !node.is_null(); node = view.parent_of(node))
        names.emplace_back(element_name(view.node_text(node, text, sizeof text)));
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) path += '/' + *name;
    return path;
}

}  // namespace velkor
