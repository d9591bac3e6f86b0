/*
 * Stores an outline as numbered nodes, where a handle's value is the node's index plus 1 and 0
 * means none. insert_node() copies the text into the room text_room() finds, writes the node into
 * its slot and links it behind its parent's last child, which open_ usually knows without a walk.
 * Readers check a handle through get() before they touch a slot, so null and out-of-range handles
 * give empty results.
 */
#include "viewer/memory_outline.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velkor {

// Numbering starts again at 1, so a handle kept from before would name a node of the next outline.
// Views returned by text() end here too.
void memory_outline::clear_all() {
    node_blocks_.clear();
    count_ = 0;
    text_blocks_.clear();
    text_block_ = 0;
    text_used_ = text_capacity_ = 0;
    first_top_ = last_top_ = 0;
    open_.clear();
    first_visible_ = NodeHandle();
}

namespace {

// The parts of a text's place: block << 40 | offset << 20 | length, with
// the length all ones for a text in a block of its own.
constexpr unsigned offset_bits = 20;
constexpr unsigned length_bits = 20;
// Cannot be mistaken for a real length: a text in a shared block has at most text_block_size / 4 =
// 262144 characters, and this is 1048575.
constexpr std::uint64_t own_block = (std::uint64_t{1} << length_bits) - 1;

// The parts are not masked, so an offset or length over 20 bits would spill into its neighbour.
// Block 2, offset 100, length 5 gives 2 << 40 | 100 << 20 | 5.
std::uint64_t place(std::uint64_t block, std::uint64_t offset, std::uint64_t length) {
    return block << (offset_bits + length_bits) | offset << length_bits | length;
}

}  // namespace

char* memory_outline::text_room(std::size_t length, std::uint64_t& where) {
    static_assert(text_block_size <= std::size_t{1} << offset_bits, "offsets fit");
    static_assert(sizeof(node) == 24, "a node is as small as it says");
    // Gives an empty text a non-null address for its copy of 0 bytes, without using a block.
    static char nothing;
    if (length == 0) {
        where = 0;
        return &nothing;
    }
    // With longer texts kept out, starting a new shared block wastes less than a quarter of a
    // full-sized one. text_block_ stays as it is, so short texts go on filling the same shared
    // block afterwards.
    if (length > text_block_size / 4) {
        text_blocks_.emplace_back(new char[sizeof(std::size_t) + length]);
        std::memcpy(text_blocks_.back().get(), &length, sizeof length);
        where = place(text_blocks_.size() - 1, 0, own_block);
        return text_blocks_.back().get() + sizeof(std::size_t);
    }
    if (text_used_ + length > text_capacity_) {
        // Capacities run 4096, 8192 and so on up to 1 MiB, unless a text needs more: a first text
        // of 5000 characters gets a block of 5000, and the next block has 10000.
        text_capacity_ = std::max(length, text_capacity_ == 0 ? first_text_block_size
                                                              : std::min(2 * text_capacity_, text_block_size));
        text_blocks_.emplace_back(new char[text_capacity_]);
        text_block_ = static_cast<std::uint32_t>(text_blocks_.size() - 1);
        text_used_ = 0;
    }
    where = place(text_block_, text_used_, length);
    char* const room = text_blocks_[text_block_].get() + text_used_;
    text_used_ += length;
    return room;
}

// Leaves the parent as the last entry of open_, which insert_node() relies on when it records the
// new child there.
std::uint32_t memory_outline::last_child_of(std::uint32_t parent) {
    for (auto open = open_.rbegin(); open != open_.rend(); ++open) {
        if (open->node != parent) continue;
        // base() is one past the entry found, so the parent itself stays: with 1, 2, 3 open, an
        // insertion under 1 drops 2 and 3.
        open_.erase(open.base(), open_.end());  // the nodes below it are done with
        return open_.back().last_child;
    }
    // The parent is off the open path, so this costs a step for each child it has. Its ancestors
    // get no entries, and a later insertion under one of them walks again.
    std::uint32_t last = slot(parent - 1).first_child;
    if (last)
        while (slot(last - 1).next_sibling) last = slot(last - 1).next_sibling;
    open_.clear();
    open_.push_back({parent, last});
    return last;
}

NodeHandle memory_outline::insert_node(NodeHandle parent, const char* text, int image, int, bool has_children) {
    const node* parent_node = get(parent);
    // Only the null handle means the top level; an unknown one is refused. Every refusal comes
    // before anything is stored, so the outline is unchanged.
    if (!parent.is_null() && parent_node == nullptr) return NodeHandle();
    const std::size_t length = std::strlen(text);
    if (count_ >= std::numeric_limits<std::uint32_t>::max() - 1 || (parent_node && parent_node->depth == deepest_level))
        return NodeHandle();

    node n{};
    n.parent = static_cast<std::uint32_t>(parent.value());
    n.depth = parent_node ? parent_node->depth + 1 : 0;
    n.image = static_cast<std::uint32_t>(image) & 3;
    n.has_children = has_children;
    std::memcpy(text_room(length, n.text), text, length);
    // True at every multiple of 4096 nodes: with count_ 4096 the shift gives 1 while one block
    // exists. The new block is uninitialized, and each slot is written whole before count_ covers
    // it.
    if ((count_ >> node_block_bits) == node_blocks_.size())
        node_blocks_.emplace_back(new node[std::size_t{1} << node_block_bits]);
    slot(count_) = n;

    const auto id = static_cast<std::uint32_t>(++count_);
    if (n.parent) {
        const std::uint32_t last = last_child_of(n.parent);
        if (last)
            slot(last - 1).next_sibling = id;
        else
            slot(n.parent - 1).first_child = id;
        open_.back().last_child = id;
    } else {
        if (last_top_)
            slot(last_top_ - 1).next_sibling = id;
        else
            first_top_ = id;
        last_top_ = id;
        open_.clear();
    }
    // The new node may be the next parent. It has no children yet, so a later insertion under it
    // needs no walk.
    open_.push_back({id, 0});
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
    // Without room for even the NUL the buffer is left untouched.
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

// The index is not checked and must be below size(). The view points into the block and has no NUL
// behind it.
std::string_view memory_outline::text(std::size_t index) const {
    const std::uint64_t where = slot(index).text;
    // An outline of only empty texts has no text block to index.
    const char* block = text_blocks_.empty() ? nullptr : text_blocks_[where >> (offset_bits + length_bits)].get();
    std::size_t length = where & own_block;
    if (length == 0) return std::string_view();
    if (length == own_block) {
        std::memcpy(&length, block, sizeof length);
        return std::string_view(block + sizeof(std::size_t), length);
    }
    return std::string_view(block + (where >> length_bits & ((std::uint64_t{1} << offset_bits) - 1)), length);
}

std::int64_t memory_outline::index_of(NodeHandle handle) const {
    return get(handle) ? static_cast<std::int64_t>(handle.value() - 1) : -1;
}

}  // namespace velkor
