// The outline in the system's tree-view control, one message per node: the
// form the dialog's tree had before it became a control of its own
// (viewer/win32/outline_tree.h), which under Wine took minutes for a big
// document. The tests build a document both ways and compare what the two
// controls answer, so the dialog shows the tree this one gives. It owns
// nothing; it only sends the control its messages.
#pragma once
#include "viewer/outline_sink.h"

struct HWND__;  // HWND, without <windows.h> in a header

namespace velkor::win32 {

class tree_view_outline final : public OutlineSink, public OutlineView {
public:
    explicit tree_view_outline(HWND__* tree) : tree_(tree) {}

    // OutlineSink: TVM_DELETEITEM, TVM_INSERTITEMA, TVM_EXPAND, TVM_SELECTITEM.
    void clear_all() override;
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override;
    void expand_node(NodeHandle node) override;
    void make_first_visible(NodeHandle node) override;

    // OutlineView: TVM_GETNEXTITEM and TVM_GETITEMA. The null handle has no
    // children, siblings or parent here, as in the in-memory outline.
    NodeHandle first_top() const override;
    NodeHandle first_child(NodeHandle node) const override;
    NodeHandle next_sibling(NodeHandle node) const override;
    NodeHandle parent_of(NodeHandle node) const override;
    char* node_text(NodeHandle node, char* buffer, int capacity) const override;

private:
    NodeHandle next_item(NodeHandle node, unsigned direction) const;

    HWND__* tree_;
};

}  // namespace velkor::win32
