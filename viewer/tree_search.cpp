#include "viewer/tree_search.h"

#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace velkor {

char* node_text(const OutlineView& view, NodeHandle node, char* buffer, int capacity) {
    if (capacity <= 0) return buffer;
    buffer[0] = '\0';
    return view.node_text(node, buffer, capacity);
}

NodeHandle search_nodes(const OutlineView& view, NodeHandle start, const char* pattern) {
    char text[search_buffer_size];
    // The nodes whose subtrees are being searched, so that a deep outline
    // needs no deep call stack; the walk goes on with each one's next
    // sibling once its subtree is done.
    std::vector<NodeHandle> open;
    NodeHandle node = start;
    for (;;) {
        while (!node.is_null()) {
            platform::ansi_upper(node_text(view, node, text, search_text_capacity));
            if (std::strstr(text, pattern) != nullptr) return node;
            open.push_back(node);
            node = view.first_child(node);
        }
        if (open.empty()) return NodeHandle();
        node = view.next_sibling(open.back());
        open.pop_back();
    }
}

}  // namespace velkor
