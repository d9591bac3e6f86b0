#include "viewer/memory_outline.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velkor {

void memory_outline::clear_all() {
    node_blocks_.clear();
    count_ = 0;
    text_blocks_.clear();
    text_block_ = 0;
    text_used_ = text_capacity_ = 0;
    first_top_ = last_top_ = 0;
    first_visible_ = NodeHandle();
}

char* memory_outline::text_room(std::size_t length, std::uint32_t& block, std::uint32_t& offset) {
    if (length > text_block_size / 4) {
        text_blocks_.emplace_back(new char[length]);
        block = static_cast<std::uint32_t>(text_blocks_.size() - 1);
        offset = 0;
        return text_blocks_.back().get();
    }
    if (text_used_ + length > text_capacity_) {
        text_capacity_ = std::max(length, text_capacity_ == 0 ? first_text_block_size
                                                              : std::min(2 * text_capacity_, text_block_size));
        text_blocks_.emplace_back(new char[text_capacity_]);
        text_block_ = static_cast<std::uint32_t>(text_blocks_.size() - 1);
        text_used_ = 0;
    }
    block = text_block_;
    offset = static_cast<std::uint32_t>(text_used_);
    text_used_ += length;
    return text_blocks_[text_block_].get() + offset;
}

NodeHandle memory_outline::insert_node(NodeHandle parent, const char* text, int image, int, bool has_children) {
    const node* parent_node = get(parent);
    if (!parent.is_null() && parent_node == nullptr) return NodeHandle();
    const std::size_t length = std::strlen(text);
    if (count_ >= std::numeric_limits<std::uint32_t>::max() - 1 || length > std::numeric_limits<std::uint32_t>::max() ||
        (parent_node && parent_node->depth == deepest_level))
        return NodeHandle();

    node n{};
    n.parent = static_cast<std::uint32_t>(parent.value());
    n.text_length = static_cast<std::uint32_t>(length);
    n.depth = parent_node ? parent_node->depth + 1 : 0;
    n.image = static_cast<std::uint32_t>(image) & 3;
    n.has_children = has_children;
    if (length) std::memcpy(text_room(length, n.text_block, n.text_offset), text, length);
    if ((count_ >> node_block_bits) == node_blocks_.size())
        node_blocks_.emplace_back(new node[std::size_t{1} << node_block_bits]);
    slot(count_) = n;

    const auto id = static_cast<std::uint32_t>(++count_);
    std::uint32_t& last = n.parent ? slot(n.parent - 1).last_child : last_top_;
    if (last)
        slot(last - 1).next_sibling = id;
    else if (n.parent)
        slot(n.parent - 1).first_child = id;
    else
        first_top_ = id;
    last = id;
    return NodeHandle(id);
}

void memory_outline::expand_node(NodeHandle handle) {
    if (get(handle)) slot(handle.value() - 1).expanded = true;
}

void memory_outline::make_first_visible(NodeHandle handle) {
    if (get(handle)) first_visible_ = handle;
}

const memory_outline::node* memory_outline::get(NodeHandle handle) const {
    const std::uintptr_t id = handle.value();
    return id >= 1 && id <= count_ ? &slot(id - 1) : nullptr;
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
    if (get(handle)) {
        const std::string_view t = text(handle.value() - 1);
        const std::size_t length = t.size() < static_cast<std::size_t>(capacity - 1) ? t.size() : capacity - 1;
        std::memcpy(buffer, t.data(), length);
        buffer[length] = '\0';
    }
    return buffer;
}

std::string_view memory_outline::text(std::size_t index) const {
    const node& n = slot(index);
    if (n.text_length == 0) return std::string_view();
    return std::string_view(text_blocks_[n.text_block].get() + n.text_offset, n.text_length);
}

std::int64_t memory_outline::index_of(NodeHandle handle) const {
    return get(handle) ? static_cast<std::int64_t>(handle.value() - 1) : -1;
}

}  // namespace velkor
