/*
 * Counts the nodes the target accepts and calls show_ at doubling counts until it returns true;
 * full_ starts true, so no look happens before clear_all resets the counters.
 */
#include "viewer/first_screen_sink.h"

namespace velkor::detail {

void first_screen_sink::clear_all() {
    target_.clear_all();
    inserted_ = 0;
    next_look_ = 256;
    full_ = false;
}

NodeHandle first_screen_sink::insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                                          bool has_children) {
    const NodeHandle node = target_.insert_node(parent, text, image, selected_image, has_children);
    if (!node.is_null()) ++inserted_;
    if (!full_ && inserted_ >= next_look_) {
        next_look_ *= 2;
        full_ = show_ && show_();
    }
    return node;
}

}  // namespace velkor::detail
