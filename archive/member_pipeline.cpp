#include "archive/member_pipeline.h"

#include <exception>
#include <system_error>
#include <utility>

#include "archive/arc_progress.h"
#include "archive/member_io.h"

namespace velkor {

namespace {

constexpr std::size_t budget_per_worker = std::size_t{2} << 20;

// Thrown inside a worker's compression when the pipeline stops.
struct stopped {};

}  // namespace

struct member_pipeline::job {
    compressed_member member;
    // Filled by the worker, taken by the writer, both under the mutex:
    std::vector<unsigned char> bytes;  // compressed bytes not passed on yet
    std::vector<std::size_t> steps;    // per progress step, the count of `bytes` before it
    bool finished = false;
    std::exception_ptr error;
};

// Where a worker's compressor puts the bytes and steps of its member.
class member_pipeline::job_output final : public byte_sink, public arc_progress {
public:
    job_output(member_pipeline& pipeline, job& j) : pipeline_(pipeline), job_(j) {}

    void put(const unsigned char* bytes, std::size_t count) override {
        std::unique_lock<std::mutex> lock(pipeline_.mutex_);
        // Behind the front, wait while the bytes would pass the budget (unless
        // nothing is held: a chunk larger than the budget still goes through).
        pipeline_.work_ready_.wait(lock, [&] {
            return pipeline_.stopping_ || pipeline_.is_front(job_) || pipeline_.held_ == 0 ||
                   pipeline_.held_ + count <= pipeline_.budget_;
        });
        if (pipeline_.stopping_) throw stopped{};
        job_.bytes.insert(job_.bytes.end(), bytes, bytes + count);
        if (pipeline_.is_front(job_)) {
            lock.unlock();
            pipeline_.output_ready_.notify_one();
        } else {
            pipeline_.held_ += count;
        }
    }

    void step() override {
        std::unique_lock<std::mutex> lock(pipeline_.mutex_);
        if (pipeline_.stopping_) throw stopped{};
        job_.steps.push_back(job_.bytes.size());
        const bool front = pipeline_.is_front(job_);
        lock.unlock();
        if (front) pipeline_.output_ready_.notify_one();
    }

private:
    member_pipeline& pipeline_;
    job& job_;
};

member_pipeline::member_pipeline(unsigned workers)
    : ahead_(2 * std::size_t{workers}), budget_(budget_per_worker * workers) {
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
    return jobs_.size() >= ahead_;
}

bool member_pipeline::empty() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty();
}

void member_pipeline::submit(std::string name, arc_stream input) {
    auto j = std::make_unique<job>();
    j->member.name = std::move(name);
    j->member.input = std::move(input);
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

void member_pipeline::work() {
    std::unique_ptr<compressor> own;
    for (;;) {
        job* j = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, [&] { return stopping_ || taken_ < jobs_.size(); });
            if (stopping_) return;
            j = jobs_[taken_++].get();
        }
        job_output output(*this, *j);
        std::exception_ptr error;
        try {
            if (!own) own = std::make_unique<compressor>();
            member_input input(j->member.input);
            j->member.result = own->compress_member(input, output, &output);
            j->member.size = input.size();
            j->member.crc = input.crc();
        } catch (const stopped&) {
            return;
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            j->finished = true;
            j->error = error;
        }
        output_ready_.notify_one();
    }
}

std::unique_ptr<compressed_member> member_pipeline::next(byte_sink& out, arc_progress* progress) {
    std::unique_lock<std::mutex> lock(mutex_);
    job& front = *jobs_.front();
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
    std::unique_ptr<job> done = std::move(jobs_.front());
    jobs_.pop_front();
    --taken_;
    // The next member's bytes now go straight on; they no longer count.
    if (!jobs_.empty()) held_ -= jobs_.front()->bytes.size();
    lock.unlock();
    work_ready_.notify_all();
    if (done->error) std::rethrow_exception(done->error);
    return std::make_unique<compressed_member>(std::move(done->member));
}

}  // namespace velkor
