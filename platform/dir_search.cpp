// What a directory search does alike on every build.
#include "platform/dir_search.h"

#include <utility>

namespace velkor::platform {

dir_search::~dir_search() { close(); }

dir_search::dir_search(dir_search&& other) noexcept
    : state_(std::move(other.state_)), entry_(other.entry_), found_(other.found_) {
    // A moved bool keeps its value; without this, other would still claim a match after losing its
    // state.
    other.found_ = false;
}

dir_search& dir_search::operator=(dir_search&& other) noexcept {
    if (this != &other) {
        // The state's deleter only frees, so the old search must be ended here first.
        close();
        state_ = std::move(other.state_);
        entry_ = other.entry_;
        found_ = other.found_;
        other.found_ = false;
    }
    return *this;
}

}  // namespace velkor::platform
