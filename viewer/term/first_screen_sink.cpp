/*
 * Passes nodes on to outline_ and, while it grows, calls show_ now and then until that returns
 * true.
 */
#include "viewer/term/first_screen_sink.h"

namespace velkor::term {

void first_screen_sink::clear_all() {
    outline_.clear_all();
    next_look_ = 256;
    full_ = false;
}

NodeHandle first_screen_sink::insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                                          bool has_children) {
    const NodeHandle node = outline_.insert_node(parent, text, image, selected_image, has_children);
    if (!full_ && outline_.size() >= next_look_) {
        // Doubling keeps the calls few: after clear_all they come at 256, 512, 1024 nodes.
        next_look_ *= 2;
        full_ = show_ && show_();
    }
    return node;
}

}  // namespace velkor::term
