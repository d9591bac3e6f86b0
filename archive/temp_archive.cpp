#include "archive/temp_archive.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "archive/arc_format.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor {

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

}  // namespace

temp_archive::~temp_archive() { discard(); }

void temp_archive::create(const char* archive_path) {
    for (int attempt = 0; attempt < create_attempts && path_.empty(); ++attempt) {
        const std::string name = platform::temp_name_beside(archive_path);
        if (name.empty()) break;
        if (stream_.open(name.c_str(), arc_stream::access::create_new)) {
            path_ = name;
            pending().add(path_);
            platform::copy_access_rights(archive_path, path_.c_str());
        }
    }
    if (path_.empty()) arc_raise("Nem tudom megnyitni az ideiglenes fájlt."_w1250);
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

void temp_archive::discard() {
    stream_.close();
    if (path_.empty()) return;
    platform::remove_file(path_.c_str());
    pending().drop(path_);
    path_.clear();
}

}  // namespace velkor
