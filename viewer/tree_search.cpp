#include "viewer/tree_search.h"

#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace velkor {
namespace {

bool matches(const OutlineView& view, NodeHandle node, const char* pattern) {
    char text[search_buffer_size];
    platform::ansi_upper(node_text(view, node, text, search_text_capacity));
    return std::strstr(text, pattern) != nullptr;
}

}  // namespace

char* node_text(const OutlineView& view, NodeHandle node, char* buffer, int capacity) {
    if (capacity <= 0) return buffer;
    buffer[0] = '\0';
    return view.node_text(node, buffer, capacity);
}

NodeHandle search_nodes(const OutlineView& view, NodeHandle start, const char* pattern) {
    // The nodes whose subtrees are being searched, so that a deep outline
    // needs no deep call stack; the walk goes on with each one's next
    // sibling once its subtree is done.
    std::vector<NodeHandle> open;
    NodeHandle node = start;
    for (;;) {
        while (!node.is_null()) {
            if (matches(view, node, pattern)) return node;
            open.push_back(node);
            node = view.first_child(node);
        }
        if (open.empty()) return NodeHandle();
        node = view.next_sibling(open.back());
        open.pop_back();
    }
}

NodeHandle node_after(const OutlineView& view, NodeHandle node) {
    if (node.is_null()) return NodeHandle();
    if (const NodeHandle child = view.first_child(node)) return child;
    for (; !node.is_null(); node = view.parent_of(node))
        if (const NodeHandle sibling = view.next_sibling(node)) return sibling;
    return NodeHandle();
}

NodeHandle find_next(const OutlineView& view, NodeHandle from, const char* pattern) {
    const NodeHandle first = view.first_top();
    if (first.is_null()) return NodeHandle();
    // From no node the whole outline is searched, its first node first.
    if (from.is_null()) return matches(view, first, pattern) ? first : find_next(view, first, pattern);
    // Once around: from the node after `from` to the end, then from the
    // first node up to `from` itself (a handle of no node ends at the end).
    NodeHandle node = from;
    bool wrapped = false;
    for (;;) {
        node = node_after(view, node);
        if (node.is_null()) {
            if (wrapped) return NodeHandle();
            wrapped = true;
            node = first;
        }
        if (matches(view, node, pattern)) return node;
        if (node == from) return NodeHandle();
    }
}

NodeHandle find_previous(const OutlineView& view, NodeHandle from, const char* pattern) {
    // The outline can be walked forwards only; one walk finds both the last
    // match before `from` and, for going round, the last match of all.
    NodeHandle before;
    NodeHandle last;
    bool passed = from.is_null();
    for (NodeHandle node = view.first_top(); !node.is_null(); node = node_after(view, node)) {
        if (node == from) {
            if (before) return before;
            passed = true;
        }
        if (matches(view, node, pattern)) (passed ? last : before) = node;
    }
    return last ? last : before;
}

}  // namespace velkor
