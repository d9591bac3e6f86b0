// The threads that compress the segments of members at the levels 1 to 9.
// A member is cut into segments that are coded apart, each with the window's
// worth of the bytes before it as history; the threads code them as they
// come, and the member's compressor takes them back in order (see
// segment_compress.h).
//
// One pool serves every member of a command, whether one thread or several
// hand it segments; the segments a member keeps in flight are shared out
// among the members being compressed at once, so that the memory held stays
// about the same: some 2.5 MiB per thread.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/block_encoder.h"
#include "archive/level_parse.h"

namespace velkor::detail {

// One segment: its text in, its coded bytes out.
struct segment_job {
    int level = 0;
    // The history, then the segment's bytes from `start` on, then eight zero
    // bytes that the match finder may read but never matches.
    std::vector<unsigned char> text;
    int start = 0;
    int end = 0;
    // The segment's blocks: their whole bytes and the bits after them; the
    // CRC register of its bytes, taken from 0.
    std::vector<unsigned char> bytes;
    std::uint16_t crc = 0;
    block_encoder::tail tail{};
    std::exception_ptr error;
    bool done = false;  // under the pool's mutex once submitted
};

// What one thread needs to code segments.
class segment_coder {
public:
    // Fills the job's bytes and tail; raises what the encoder raises.
    void run(segment_job& job);

private:
    segment_parser parser_;
    block_encoder encoder_;
};

class segment_pool {
public:
    // Starts up to `threads` threads (fewer when the system refuses more).
    explicit segment_pool(unsigned threads);
    // Segments not coded yet are dropped.
    ~segment_pool();
    segment_pool(const segment_pool&) = delete;
    segment_pool& operator=(const segment_pool&) = delete;

    bool running() const { return !threads_.empty(); }

    void submit(std::shared_ptr<segment_job> job);
    // Waits until the job is coded (or failed: its error is set).
    void wait(const segment_job& job);

    // Counts a member as being compressed while it lives.
    class member {
    public:
        explicit member(segment_pool& pool);
        ~member();
        member(const member&) = delete;
        member& operator=(const member&) = delete;
        // Segments this member may have in flight now.
        std::size_t room() const;

    private:
        segment_pool& pool_;
    };

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable job_done_;
    std::deque<std::shared_ptr<segment_job>> queue_;
    std::size_t members_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace velkor::detail
