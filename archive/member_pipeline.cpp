#include "archive/member_pipeline.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <utility>

#include "archive/arc_progress.h"
#include "archive/member_io.h"
#include "platform/dir_search.h"
#include "platform/temp_file.h"

namespace velkor::detail {

namespace {

constexpr std::size_t budget_per_worker = std::size_t{2} << 20;
// The first allocation of a member's held bytes or steps.
constexpr std::size_t first_room = 16384;
// Queued members hold a name and a few counters each.
constexpr std::size_t max_queued = 4096;

// Thrown inside a worker's compression when the pipeline stops, and when
// the writer drops the member being compressed.
struct stopped {};
struct dropped {};

// The size of the file, to start the largest first; 0 when not found.
std::uint64_t size_hint(const std::string& path) {
    if (std::strpbrk(path.c_str(), "*?")) return 0;
    const platform::dir_search search(path.c_str());
    if (!search.found()) return 0;
    return std::uint64_t{search.entry().size_high} << 32 | search.entry().size_low;
}

}  // namespace

struct member_pipeline::job {
    compressed_member member;
    std::string path;
    std::uint64_t file_size = 0;
    // Under the mutex:
    bool started = false;    // by a worker, or by the writer itself
    bool by_writer = false;
    bool open_done = false;  // the file's open has been tried
    input_file opened = input_file::not_opened;
    std::uint64_t measured_size = 0;  // of the open file
    bool file_open = false;  // counted in open_
    bool dropping = false;   // the writer drops it: its worker is to stop
    std::vector<unsigned char> bytes;  // compressed bytes not passed on yet
    std::vector<std::size_t> steps;    // per progress step, the count of `bytes` before it
    std::size_t held = 0;              // this member's part of held_: what the two lists take
    bool finished = false;
    std::exception_ptr error;
};

// Where a worker's compressor puts the bytes and steps of its member.
class member_pipeline::job_output final : public byte_sink, public arc_progress {
public:
    job_output(member_pipeline& pipeline, job& j) : pipeline_(pipeline), job_(j) {}

    void put(const unsigned char* bytes, std::size_t count) override {
        std::unique_lock<std::mutex> lock(pipeline_.mutex_);
        stop_if_asked();
        make_room(job_.bytes, count, lock);
        job_.bytes.insert(job_.bytes.end(), bytes, bytes + count);
        tell_writer(lock);
    }

    void step() override {
        std::unique_lock<std::mutex> lock(pipeline_.mutex_);
        stop_if_asked();
        make_room(job_.steps, 1, lock);
        job_.steps.push_back(job_.bytes.size());
        tell_writer(lock);
    }

private:
    // Under the mutex: the pipeline stops, or the writer drops this member.
    void stop_if_asked() const {
        if (pipeline_.stopping_) throw stopped{};
        if (job_.dropping) throw dropped{};
    }

    // Grows the list for `more` entries, the memory it takes held first: what
    // is counted is what is allocated.
    template <class T>
    void make_room(std::vector<T>& list, std::size_t more, std::unique_lock<std::mutex>& lock) {
        const std::size_t needed = list.size() + more;
        if (needed <= list.capacity()) return;
        const std::size_t grown = std::max({needed, 2 * list.capacity(), first_room / sizeof(T)});
        pipeline_.hold(job_, (grown - list.capacity()) * sizeof(T), lock);
        list.reserve(grown);
    }

    void tell_writer(std::unique_lock<std::mutex>& lock) {
        const bool front = pipeline_.is_front(job_);
        lock.unlock();
        if (front) pipeline_.output_ready_.notify_one();
    }

    member_pipeline& pipeline_;
    job& job_;
};

member_pipeline::member_pipeline(unsigned workers, const platform::file_information* archive, int level,
                                 segment_pool* segments)
    : budget_(budget_per_worker * workers),
      max_open_(4 * std::size_t{workers}),
      has_archive_(archive != nullptr),
      level_(level),
      segments_(segments) {
    if (archive) archive_ = *archive;
    try {
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work.
    }
}

member_pipeline::~member_pipeline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : workers_) t.join();
}

bool member_pipeline::full() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() >= max_queued;
}

bool member_pipeline::empty() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty();
}

void member_pipeline::submit(std::string name, std::string path) {
    auto j = std::make_unique<job>();
    j->file_size = size_hint(path);
    j->member.name = std::move(name);
    j->path = std::move(path);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(j));
    }
    work_ready_.notify_one();
}

const std::string& member_pipeline::front_name() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.front()->member.name;
}

// Memory the worker of `j` is about to take for bytes or steps. Behind the
// front it counts against the budget, and the worker waits while it would
// pass it (unless nothing is held at all, so that progress is never lost).
void member_pipeline::hold(job& j, std::size_t count, std::unique_lock<std::mutex>& lock) {
    work_ready_.wait(lock, [&] { return stopping_ || is_front(j) || held_ == 0 || held_ + count <= budget_; });
    if (stopping_) throw stopped{};
    if (!is_front(j)) {
        held_ += count;
        j.held += count;
    }
}

// The member a free worker starts: the largest file while little is held,
// else the first in archive order.
member_pipeline::job* member_pipeline::pick_job() {
    const bool largest = held_ < budget_ / 2;
    job* best = nullptr;
    for (const auto& j : jobs_) {
        if (j->started) continue;
        if (!largest) return j.get();
        if (!best || j->file_size > best->file_size) best = j.get();
    }
    return best;
}

// Opens the member's file, counted in open_ from before the call (under the
// mutex, so that no more than max_open_ files are open), and looks at what it
// is. A member whose file is not to be compressed is finished: the writer
// drops it, and the caller must not touch it any more.
bool member_pipeline::open_file(job& j) {
    std::uint64_t size = 0;
    const input_file state = open_member_file(j.member.input, j.path.c_str(), has_archive_ ? &archive_ : nullptr, size);
    const bool ok = state == input_file::opened;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        j.open_done = true;
        j.opened = state;
        j.measured_size = size;
        if (!ok) {
            j.file_open = false;
            j.finished = true;
            --open_;
        }
    }
    output_ready_.notify_one();
    return ok;
}

void member_pipeline::compress(compressor& packer, job& j, byte_sink& out, arc_progress* progress) {
    member_input input(j.member.input);
    j.member.result = packer.compress_member(input, out, progress);
    j.member.size = input.size();
    j.member.crc = input.crc();
    j.member.read_failed = j.member.input.failed();
    j.member.too_long = input.too_long();
}

void member_pipeline::work() {
    std::unique_ptr<compressor> own;
    for (;;) {
        job* j = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, [&] { return stopping_ || (open_ < max_open_ && (j = pick_job()) != nullptr); });
            if (stopping_) return;
            j->started = true;
            j->file_open = true;
            ++open_;
        }
        if (!open_file(*j)) continue;
        std::exception_ptr error;
        bool closed = false;
        job_output output(*this, *j);
        try {
            if (!own) own = std::make_unique<compressor>(level_, segments_);
            compress(*own, *j, output, &output);
            // Only a member that is to be stored needs its file again.
            if (!j->member.result.incompressible) {
                j->member.input.close();
                closed = true;
            }
        } catch (const stopped&) {
            return;
        } catch (const dropped&) {
            // Nothing of it is wanted: finished with no error.
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            j->finished = true;
            j->error = error;
            if (closed) {
                j->file_open = false;
                --open_;
            }
        }
        output_ready_.notify_one();
        if (closed) work_ready_.notify_one();
    }
}

input_file member_pipeline::open_front() {
    std::unique_lock<std::mutex> lock(mutex_);
    job& front = *jobs_.front();
    if (!front.started) {
        // Every worker is busy elsewhere: the writer does this one itself.
        front.started = front.by_writer = true;
        front.file_open = true;
        ++open_;
        lock.unlock();
        open_file(front);
        lock.lock();
    } else {
        output_ready_.wait(lock, [&] { return front.open_done; });
    }
    const input_file state = front.opened;
    if (state != input_file::opened) pop_front(lock);
    return state;
}

std::uint64_t member_pipeline::front_size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.front()->measured_size;
}

void member_pipeline::drop_front() {
    std::unique_lock<std::mutex> lock(mutex_);
    job& front = *jobs_.front();
    if (!front.by_writer) {
        // Its worker must have let go of it before it goes.
        front.dropping = true;
        output_ready_.wait(lock, [&] { return front.finished; });
    }
    pop_front(lock);
}

std::unique_ptr<compressed_member> member_pipeline::next(byte_sink& out, arc_progress* progress) {
    std::unique_lock<std::mutex> lock(mutex_);
    job& front = *jobs_.front();
    if (front.by_writer) {
        lock.unlock();
        if (!writer_compressor_) writer_compressor_ = std::make_unique<compressor>(level_, segments_);
        compress(*writer_compressor_, front, out, progress);
        lock.lock();
    } else {
        std::vector<unsigned char> bytes;
        std::vector<std::size_t> steps;
        for (;;) {
            output_ready_.wait(lock, [&] { return !front.bytes.empty() || !front.steps.empty() || front.finished; });
            const bool finished = front.finished;
            bytes.clear();
            steps.clear();
            bytes.swap(front.bytes);
            steps.swap(front.steps);
            lock.unlock();
            std::size_t passed = 0;
            for (const std::size_t at : steps) {
                if (at > passed) out.put(bytes.data() + passed, at - passed);
                passed = at;
                if (progress) progress->step();
            }
            if (bytes.size() > passed) out.put(bytes.data() + passed, bytes.size() - passed);
            lock.lock();
            if (finished) break;
        }
    }
    const std::exception_ptr error = front.error;
    auto member = std::make_unique<compressed_member>(std::move(front.member));
    pop_front(lock);
    if (error) std::rethrow_exception(error);
    return member;
}

// Drops the front member (its file, if still open, goes with it or with the
// member taken from it) and lets the next one's bytes go straight on.
void member_pipeline::pop_front(std::unique_lock<std::mutex>& lock) {
    std::unique_ptr<job> done = std::move(jobs_.front());
    jobs_.pop_front();
    if (done->file_open) --open_;
    if (!jobs_.empty()) {
        held_ -= jobs_.front()->held;
        jobs_.front()->held = 0;
    }
    lock.unlock();
    work_ready_.notify_all();
}

}  // namespace velkor::detail
