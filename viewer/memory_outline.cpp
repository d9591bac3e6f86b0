#include "viewer/memory_outline.h"

#include <cstring>
#include <limits>

namespace velkor {

void memory_outline::clear_all() {
    nodes_.clear();
    arena_.clear();
    first_top_ = last_top_ = 0;
    first_visible_ = NodeHandle();
}

NodeHandle memory_outline::insert_node(NodeHandle parent, const char* text, int image, int, bool has_children) {
    if (fail_after_ == 0) return NodeHandle();
    if (fail_after_ > 0) --fail_after_;
    if (fail_once_after_ >= 0 && fail_once_after_-- == 0) return NodeHandle();
    if (!parent.is_null() && get(parent) == nullptr) return NodeHandle();
    const std::size_t length = std::strlen(text);
    if (nodes_.size() >= std::numeric_limits<std::uint32_t>::max() - 1 ||
        arena_.size() + length > std::numeric_limits<std::uint32_t>::max())
        return NodeHandle();

    const auto index = static_cast<std::uint32_t>(nodes_.size());
    const auto parent_id = static_cast<std::uint32_t>(parent.value());
    node n{};
    n.parent = parent_id;
    n.text_offset = static_cast<std::uint32_t>(arena_.size());
    n.text_length = static_cast<std::uint32_t>(length);
    n.depth = parent_id ? nodes_[parent_id - 1].depth + 1 : 0;
    n.image = static_cast<std::uint8_t>(image);
    n.has_children = has_children;
    arena_.append(text, length);
    nodes_.push_back(n);

    const std::uint32_t id = index + 1;
    std::uint32_t& last = parent_id ? nodes_[parent_id - 1].last_child : last_top_;
    if (last)
        nodes_[last - 1].next_sibling = id;
    else if (parent_id)
        nodes_[parent_id - 1].first_child = id;
    else
        first_top_ = id;
    last = id;
    return NodeHandle(id);
}

void memory_outline::expand_node(NodeHandle handle) {
    if (const node* n = get(handle)) nodes_[n - nodes_.data()].expanded = true;
}

void memory_outline::make_first_visible(NodeHandle handle) {
    if (get(handle)) first_visible_ = handle;
}

const memory_outline::node* memory_outline::get(NodeHandle handle) const {
    const std::uintptr_t id = handle.value();
    return id >= 1 && id <= nodes_.size() ? &nodes_[id - 1] : nullptr;
}

NodeHandle memory_outline::first_child(NodeHandle handle) const {
    const node* n = get(handle);
    return n && n->first_child ? NodeHandle(n->first_child) : NodeHandle();
}

NodeHandle memory_outline::next_sibling(NodeHandle handle) const {
    const node* n = get(handle);
    return n && n->next_sibling ? NodeHandle(n->next_sibling) : NodeHandle();
}

NodeHandle memory_outline::parent_of(NodeHandle handle) const {
    const node* n = get(handle);
    return n && n->parent ? NodeHandle(n->parent) : NodeHandle();
}

char* memory_outline::node_text(NodeHandle handle, char* buffer, int capacity) const {
    if (capacity <= 0) return buffer;
    buffer[0] = '\0';
    if (const node* n = get(handle)) {
        std::size_t length = n->text_length;
        if (length > static_cast<std::size_t>(capacity - 1)) length = static_cast<std::size_t>(capacity - 1);
        std::memcpy(buffer, arena_.data() + n->text_offset, length);
        buffer[length] = '\0';
    }
    return buffer;
}

std::string_view memory_outline::text(std::size_t index) const {
    const node& n = nodes_[index];
    return std::string_view(arena_).substr(n.text_offset, n.text_length);
}

std::int64_t memory_outline::index_of(NodeHandle handle) const {
    const node* n = get(handle);
    return n ? n - nodes_.data() : -1;
}

}  // namespace velkor
