#include "archive/temp_archive.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "archive/arc_format.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor::detail {

namespace {

// The temporary files of the commands running in this process: the exit
// handler's list. It is the one piece of state the commands share, because
// an exit handler can reach nothing else.
class pending_files {
public:
    void add(const std::string& path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!registered_) registered_ = std::atexit(remove_all_at_exit) == 0;
        paths_.push_back(path);
    }
    void drop(const std::string& path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = std::find(paths_.begin(), paths_.end(), path);
        if (it != paths_.end()) paths_.erase(it);
    }

private:
    static void remove_all_at_exit();

    std::mutex mutex_;
    std::vector<std::string> paths_;
    bool registered_ = false;
};

// Never destroyed: the exit handler may run after static destructors.
pending_files& pending() {
    static pending_files* files = new pending_files;
    return *files;
}

void pending_files::remove_all_at_exit() {
    pending_files& files = pending();
    const std::lock_guard<std::mutex> lock(files.mutex_);
    for (const std::string& path : files.paths_) platform::remove_file(path.c_str());
    files.paths_.clear();
}

// Names are random, so a clash is rare; a few more tries cover one.
constexpr int create_attempts = 4;

// Copies the whole file `from` over `to` (opened as `how`); false when any
// of it fails.
bool copy_bytes(const char* from, const char* to, arc_stream::access how) {
    arc_stream in, out;
    if (!in.open(from, arc_stream::access::read) || !out.open(to, how)) return false;
    unsigned char buffer[32768];
    for (std::size_t n; (n = in.read(buffer, sizeof buffer)) > 0;)
        if (!out.write(buffer, n)) return false;
    return !in.failed() && in.close() && out.close();
}

// A file of its own beside `beside`, registered for the exit clean-up;
// empty when none can be made.
std::string create_beside(const char* beside, arc_stream& stream) {
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        const std::string name = platform::temp_name_beside(beside);
        if (name.empty()) break;
        if (stream.open(name.c_str(), arc_stream::access::create_new)) {
            pending().add(name);
            return name;
        }
    }
    return "";
}

void remove_pending(const std::string& path) {
    platform::remove_file(path.c_str());
    pending().drop(path);
}

}  // namespace

temp_archive::~temp_archive() { discard(); }

void temp_archive::create(const char* archive_path) {
    path_ = create_beside(archive_path, stream_);
    if (path_.empty()) arc_raise("Nem tudom megnyitni az ideiglenes fájlt."_w1250);
    platform::copy_access_rights(archive_path, path_.c_str());
}

void temp_archive::finish() {
    const unsigned char end_mark[2] = {0, 0};
    stream_.write(end_mark, 2);
    if (!stream_.close()) arc_raise("Írási hiba!"_w1250);
}

void temp_archive::replace(const char* archive_path) {
    if (!platform::replace_file(path_.c_str(), archive_path)) arc_raise("Írási hiba!"_w1250);
    pending().drop(path_);
    path_.clear();
}

void temp_archive::replace_in_place(const char* archive_path) {
    arc_stream backup_stream;
    const std::string backup = create_beside(archive_path, backup_stream);
    backup_stream.close();
    const bool saved = !backup.empty() && copy_bytes(archive_path, backup.c_str(), arc_stream::access::write);
    const bool copied = saved && copy_bytes(path_.c_str(), archive_path, arc_stream::access::write);
    if (saved && !copied) copy_bytes(backup.c_str(), archive_path, arc_stream::access::write);
    if (!backup.empty()) remove_pending(backup);
    if (!copied) arc_raise("Írási hiba!"_w1250);
    remove_pending(path_);
    path_.clear();
}

void temp_archive::discard() {
    stream_.close();
    if (path_.empty()) return;
    remove_pending(path_);
    path_.clear();
}

}  // namespace velkor::detail
