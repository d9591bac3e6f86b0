// Directory search on Windows: the system's own FindFirstFileA family.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "platform/dir_search.h"

namespace velkor::platform {

// Entries are copied bytewise from the system's structure, so size and field offsets have to
// agree.
static_assert(sizeof(WIN32_FIND_DATAA) == sizeof(find_data), "find_data must match WIN32_FIND_DATAA");
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == offsetof(find_data, name));
static_assert(offsetof(WIN32_FIND_DATAA, cAlternateFileName) == offsetof(find_data, short_name));
static_assert(offsetof(WIN32_FIND_DATAA, nFileSizeLow) == offsetof(find_data, size_low));

struct dir_search_state {
    HANDLE handle;
};

dir_search::dir_search(const char* pattern) {
    WIN32_FIND_DATAA data;
    const HANDLE h = ::FindFirstFileA(pattern ? pattern : "", &data);
    // Without a state, next() and close() both answer false.
    if (h == INVALID_HANDLE_VALUE) return;
    state_.reset(new dir_search_state{h});
    std::memcpy(&entry_, &data, sizeof entry_);
    found_ = true;
}

// Frees the memory alone; the search handle is closed by close(), which needs the state for it.
void dir_search::state_deleter::operator()(dir_search_state* state) const { delete state; }

bool dir_search::next() {
    WIN32_FIND_DATAA data;
    // When there is no further entry, entry_ keeps the last one and the handle stays open until
    // close().
    found_ = state_ && ::FindNextFileA(state_->handle, &data);
    if (found_) std::memcpy(&entry_, &data, sizeof entry_);
    return found_;
}

// Dropping the state makes a second call return false instead of closing the handle twice.
bool dir_search::close() {
    found_ = false;
    if (!state_) return false;
    const bool ok = ::FindClose(state_->handle) != 0;
    state_.reset();
    return ok;
}

}  // namespace velkor::platform
