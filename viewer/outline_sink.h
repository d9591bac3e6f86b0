// The outline as the builder and the search see it, without a window system:
// an OutlineSink receives the nodes, an OutlineView reads them back. The
// Windows forms drive a tree-view control; memory_outline keeps them in
// memory for the tools, the terminal viewer and the tests.
#pragma once
#include <cstdint>

namespace velkor {

// Opaque handle of an outline node. The null handle means no node and, as a
// parent, the top level. (A tree-view item handle fits in it.)
class NodeHandle {
public:
    constexpr NodeHandle() = default;
    constexpr explicit NodeHandle(std::uintptr_t value) : value_(value) {}
    constexpr std::uintptr_t value() const { return value_; }
    constexpr bool is_null() const { return value_ == 0; }
    constexpr explicit operator bool() const { return value_ != 0; }
    friend constexpr bool operator==(NodeHandle, NodeHandle) = default;

private:
    std::uintptr_t value_ = 0;
};

inline constexpr int image_folder = 0;  // bitmap XML_FOLDER
inline constexpr int image_item = 1;    // bitmap XML_ITEM

class OutlineSink {
public:
    virtual ~OutlineSink() = default;
    // Removes every node.
    virtual void clear_all() = 0;
    // Adds a node as the last child of parent (top level for the null
    // handle); the null handle on failure.
    virtual NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                                   bool has_children) = 0;
    // Shows the children of the node; nothing for the null handle.
    virtual void expand_node(NodeHandle node) = 0;
    // Scrolls so that the node is the topmost visible one.
    virtual void make_first_visible(NodeHandle node) = 0;
};

class OutlineView {
public:
    virtual ~OutlineView() = default;
    // The null handle when there is none.
    virtual NodeHandle first_top() const = 0;  // the first node of the top level
    virtual NodeHandle first_child(NodeHandle node) const = 0;
    virtual NodeHandle next_sibling(NodeHandle node) const = 0;
    virtual NodeHandle parent_of(NodeHandle node) const = 0;  // null at the top level
    // Copies at most capacity - 1 characters of the node's text and a NUL
    // into buffer (capacity >= 1) and returns buffer; "" for no text.
    virtual char* node_text(NodeHandle node, char* buffer, int capacity) const = 0;
};

}  // namespace velkor
