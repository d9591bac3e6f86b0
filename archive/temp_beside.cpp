#include "archive/temp_beside.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/temp_file.h"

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

}  // namespace

temp_beside::~temp_beside() { discard(); }

bool temp_beside::create(const char* beside) {
    discard();
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        const std::string name = platform::temp_name_beside(beside);
        if (name.empty()) break;
        if (stream_.open(name.c_str(), arc_stream::access::create_new)) {
            pending().add(name);
            path_ = name;
            return true;
        }
    }
    return false;
}

bool temp_beside::put_in_place(const char* target) {
    stream_.close();
    if (path_.empty() || !platform::replace_file(path_.c_str(), target)) return false;
    pending().drop(path_);
    path_.clear();
    return true;
}

void temp_beside::discard() {
    stream_.close();
    if (path_.empty()) return;
    platform::remove_file(path_.c_str());
    pending().drop(path_);
    path_.clear();
}

bool copy_file_bytes(const char* from, const char* to, bool durable) {
    arc_stream in, out;
    if (!in.open(from, arc_stream::access::read) || !out.open(to, arc_stream::access::write)) return false;
    unsigned char buffer[32768];
    for (std::size_t n; (n = in.read(buffer, sizeof buffer)) > 0;)
        if (!out.write(buffer, n)) return false;
    if (in.failed() || !in.close()) return false;
    return durable ? out.close_durably() : out.close();
}

}  // namespace velkor::detail
