// A window's outline while a document is built into it: every call goes on
// to the window's sink, and the tree's first screen is shown as soon as its
// rows are there, while the rest of a big document is still being built.
// The builder adds nodes in document order, so the rows on top are final
// once they are shown: later nodes only add rows below them.
#pragma once
#include <cstdint>
#include <functional>

#include "viewer/outline_sink.h"

namespace velkor::detail {

class first_screen_sink final : public OutlineSink {
public:
    // show() draws the outline as it is; it returns true when the tree is
    // full and nothing more needs showing before the build ends.
    first_screen_sink(OutlineSink& target, std::function<bool()> show) : target_(target), show_(std::move(show)) {}

    void clear_all() override;
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override;
    void expand_node(NodeHandle node) override { target_.expand_node(node); }
    void make_first_visible(NodeHandle node) override { target_.make_first_visible(node); }

private:
    OutlineSink& target_;
    std::function<bool()> show_;
    // The screen is looked at after 256, 512, 1024 ... nodes: each look
    // costs a pass over the nodes so far, all of them twice the last.
    std::uint64_t inserted_ = 0;
    std::uint64_t next_look_ = 0;
    bool full_ = true;
};

}  // namespace velkor::detail
