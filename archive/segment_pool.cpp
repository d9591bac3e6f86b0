/*
 * Workers take segment jobs from one queue in the order submitted, code each outside the lock,
 * then mark it done and wake the waiters. One mutex guards the queue, the stop flag, the member
 * count and each job's done flag; the rest of a job is its worker's alone until done is set. Jobs
 * may finish out of order, so the order of results comes from the order of the waits.
 */
#include "archive/segment_pool.h"

#include <algorithm>
#include <system_error>

#include "archive/arc_format.h"
#include "archive/member_io.h"

namespace velkor::detail {

namespace {

struct vector_sink final : byte_sink {
    explicit vector_sink(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    void put(const unsigned char* p, std::size_t n) override { bytes_.insert(bytes_.end(), p, p + n); }
    std::vector<unsigned char>& bytes_;
};

// Segments in flight per thread, shared among the members: one being coded,
// one waiting for a thread.
constexpr std::size_t flight_per_thread = 2;

}  // namespace

void segment_coder::run(segment_job& job) {
    job.bytes.clear();
    vector_sink sink(job.bytes);
    encoder_.start(sink);
    parser_.code(job.level, job.text.data(), job.start, job.end, encoder_);
    job.tail = encoder_.finish_segment();
    job.crc = crc16_update(0, job.text.data() + job.start, static_cast<std::size_t>(job.end - job.start));
}

segment_pool::segment_pool(unsigned threads) {
    try {
        // A thread may run before the next one exists: work() touches only fields declared ahead
        // of threads_, which are built by then.
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work.
    }
}

segment_pool::~segment_pool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void segment_pool::submit(std::shared_ptr<segment_job> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    work_ready_.notify_one();
}

void segment_pool::wait(const segment_job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // All jobs share this condition, so each waiter checks its own; a job already done returns at
    // once.
    job_done_.wait(lock, [&] { return job.done; });
}

void segment_pool::work() {
    std::unique_ptr<segment_coder> coder;
    for (;;) {
        std::shared_ptr<segment_job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Tested before the queue is: jobs still queued keep done false, so no one may be
            // waiting on them by then.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            // Made within the try, so a failure here becomes this job's error and the next job
            // tries again.
            if (!coder) coder = std::make_unique<segment_coder>();
            coder->run(*job);
        } catch (...) {
            job->error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job->done = true;
        }
        job_done_.notify_all();
    }
}

segment_pool::member::member(segment_pool& pool) : pool_(pool) {
    const std::lock_guard<std::mutex> lock(pool_.mutex_);
    ++pool_.members_;
}

segment_pool::member::~member() {
    const std::lock_guard<std::mutex> lock(pool_.mutex_);
    --pool_.members_;
}

std::size_t segment_pool::member::room() const {
    const std::lock_guard<std::mutex> lock(pool_.mutex_);
    const std::size_t all = flight_per_thread * pool_.threads_.size();
    // With 8 threads, 16 segments are shared out: 3 members get 5 each, while 10 members get the
    // minimum of 2, 20 in all.
    return std::max<std::size_t>(2, all / std::max<std::size_t>(1, pool_.members_));
}

}  // namespace velkor::detail
