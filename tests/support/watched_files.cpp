/*
 * Passes file calls to below_ and remembers which open handles belong to a watched name. Both ways
 * of opening go through keep_track, which matches the path and records the handle in open_; close
 * takes it out again. In between, a derived class can look a handle up with watched and change
 * what its calls do. The mutex guards open_ alone, since names_ never changes after construction.
 */
#include "tests/support/watched_files.h"

#include <utility>

namespace velkor::test {

watched_files::watched_files(std::vector<std::string> names) : names_(std::move(names)) {}

platform::file_handle watched_files::open(const char* path, std::uint32_t access, std::uint32_t share,
                                          std::uint32_t disposition, std::uint32_t flags) {
    return keep_track(path, below_.open(path, access, share, disposition, flags));
}

platform::file_handle watched_files::open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) {
    return keep_track(path, below_.open_for_reading(path, share, flags));
}

platform::file_handle watched_files::keep_track(const char* path, platform::file_handle file) {
    // A failed open has no handle to record, and the null goes back to the caller as it came.
    if (!file) return file;
    if (const int i = watched(path); i >= 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_[file] = i;
    }
    return file;
}

int watched_files::watched(const char* path) const {
    const std::string opened = path ? path : "";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        // Only the end of the path is compared, with no regard to folder separators: "a.dbf"
        // matches "/tmp/a.dbf" and "/tmp/data.dbf" alike. The first name that fits wins, so a
        // longer name must stand before a shorter one that it ends with.
        if (opened.size() >= name.size() && opened.compare(opened.size() - name.size(), name.size(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool watched_files::close(platform::file_handle file) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Forgotten before the real close: once closed, the system may give the same handle value
        // to another thread's open, and erasing afterwards would drop that new entry.
        open_.erase(file);
    }
    return below_.close(file);
}

int watched_files::watched(platform::file_handle file) const {
    // The mutex is not recursive, so this must not be called with it held.
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(file);
    return it != open_.end() ? it->second : -1;
}

// From here on the calls go straight down, for derived classes to override or fall back on.
bool watched_files::read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    return below_.read(file, buffer, count, done);
}
bool watched_files::write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    return below_.write(file, buffer, count, done);
}
std::uint32_t watched_files::seek(platform::file_handle file, std::int32_t distance, std::uint32_t method) {
    return below_.seek(file, distance, method);
}
std::uint32_t watched_files::size(platform::file_handle file) { return below_.size(file); }
bool watched_files::lock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) {
    return below_.lock(file, offset, length);
}
bool watched_files::unlock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) {
    return below_.unlock(file, offset, length);
}
bool watched_files::flush(platform::file_handle file) { return below_.flush(file); }
bool watched_files::information(platform::file_handle file, platform::file_information* info) {
    return below_.information(file, info);
}
std::uint32_t watched_files::type(platform::file_handle file) { return below_.type(file); }
bool watched_files::set_size(platform::file_handle file, std::uint64_t size) { return below_.set_size(file, size); }

}  // namespace velkor::test
