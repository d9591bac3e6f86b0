// An outline kept in memory: the sink the tools, the terminal viewer and the
// tests build into, and the view the search reads. Nodes and texts live in
// blocks that are never moved, so a million nodes cost few allocations and
// growing never holds the outline twice.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/outline_sink.h"

namespace velkor {

class memory_outline final : public OutlineSink, public OutlineView {
public:
    // 24 bytes: a big document's outline has tens of millions of them.
    struct node {
        std::uint32_t parent;        // index + 1; 0 for the top level
        std::uint32_t first_child;   // index + 1; 0 for none
        std::uint32_t next_sibling;
        std::uint32_t depth : 28;    // 0 for the top level
        std::uint32_t image : 2;
        std::uint32_t has_children : 1;
        std::uint32_t expanded : 1;  // expand_node was called at least once
        std::uint64_t text;          // where its text is (see text_room)
    };

    // The deepest level a node can have: an insertion below it fails.
    static constexpr std::uint32_t deepest_level = (1u << 28) - 1;

    // OutlineSink
    void clear_all() override;
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override;
    void expand_node(NodeHandle node) override;
    void make_first_visible(NodeHandle node) override;

    // OutlineView
    NodeHandle first_top() const override { return first_top_ ? NodeHandle(first_top_) : NodeHandle(); }
    NodeHandle first_child(NodeHandle node) const override;
    NodeHandle next_sibling(NodeHandle node) const override;
    NodeHandle parent_of(NodeHandle node) const override;
    char* node_text(NodeHandle node, char* buffer, int capacity) const override;

    // Nodes in insertion order: index i has the handle handle_of(i).
    std::size_t size() const { return count_; }
    const node& at(std::size_t index) const { return slot(index); }
    std::string_view text(std::size_t index) const;
    static NodeHandle handle_of(std::size_t index) { return NodeHandle(index + 1); }
    // The index of a handle, or -1 for the null handle or a handle of none.
    std::int64_t index_of(NodeHandle node) const;
    // The last node given to make_first_visible (null if none).
    NodeHandle first_visible() const { return first_visible_; }

private:
    static constexpr unsigned node_block_bits = 12;                 // 4096 nodes a block
    // Text blocks double from a small first one up to 1 MiB, so that a small
    // outline stays small and a big one costs few allocations.
    static constexpr std::size_t first_text_block_size = std::size_t{1} << 12;
    static constexpr std::size_t text_block_size = std::size_t{1} << 20;

    const node* get(NodeHandle handle) const;
    node& slot(std::size_t index) const {
        return node_blocks_[index >> node_block_bits][index & ((std::size_t{1} << node_block_bits) - 1)];
    }
    // A place for a text of this length, and where it is: its block, its
    // offset there and its length in one word. A long text gets a block of
    // its own, with its length in front of it.
    char* text_room(std::size_t length, std::uint64_t& where);
    // The last child of a parent (index + 1, 0 for none).
    std::uint32_t last_child_of(std::uint32_t parent);

    std::vector<std::unique_ptr<node[]>> node_blocks_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> text_blocks_;
    std::uint32_t text_block_ = 0;   // the block being filled
    std::size_t text_used_ = 0;
    std::size_t text_capacity_ = 0;  // of the block being filled
    std::uint32_t first_top_ = 0;
    std::uint32_t last_top_ = 0;
    // Nodes keep no last child: the nodes that insertions in document order
    // go under (the last node and its ancestors) keep theirs here; another
    // parent's is found by walking its children.
    struct open_parent {
        std::uint32_t node;
        std::uint32_t last_child;
    };
    std::vector<open_parent> open_;
    NodeHandle first_visible_;
};

}  // namespace velkor
