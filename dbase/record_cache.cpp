#include "dbase/record_cache.h"

#include <algorithm>
#include <cstring>

namespace velkor::detail {

std::uint32_t record_cache::copy(std::int64_t offset, char* out, std::uint32_t count) const {
    if (offset < start_ || offset >= end_) return 0;
    const auto have = static_cast<std::uint32_t>(std::min<std::int64_t>(count, end_ - offset));
    std::memcpy(out, bytes_.get() + (offset - start_), have);
    return have;
}

bool record_cache::fill(files& file, std::int64_t offset) {
    clear();
    if (!bytes_) bytes_ = std::make_unique<char[]>(window_size);
    std::uint32_t got = 0;
    if (!file.handle || offset < 0 || offset > INT32_MAX ||
        !platform::file_read_at(file.handle, static_cast<std::uint64_t>(offset), bytes_.get(), window_size, &got))
        return false;
    start_ = offset;
    end_ = offset + got;
    return true;
}

void record_cache::wrote(std::int64_t offset, const char* bytes, std::uint32_t count) {
    if (!bytes_) bytes_ = std::make_unique<char[]>(window_size);
    const std::int64_t end = offset + count;
    if (start_ == end_ || (offset == end_ && end - start_ > window_size)) {
        // Nothing cached, or no room to grow: a window of these bytes.
        if (count > window_size) return clear();
        std::memcpy(bytes_.get(), bytes, count);
        start_ = offset;
        end_ = end;
        return;
    }
    if (end <= start_ || offset > end_) return;  // beside the window: it stays as it is
    // The part inside the window changes; a part just after it joins it.
    const std::int64_t from = std::max(offset, start_);
    const std::int64_t to = std::min(end, start_ + window_size);
    std::memcpy(bytes_.get() + (from - start_), bytes + (from - offset), static_cast<std::size_t>(to - from));
    if (offset <= end_ && to > end_) end_ = to;
}

}  // namespace velkor::detail
