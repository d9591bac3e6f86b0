// Members compressed on worker threads ahead of the one thread that writes
// the new archive.
//
// The writer queues the members in archive order, each with its file open;
// the workers, each with a compressor of its own, take them in that order
// and compress them into memory; the writer takes them back in the same order
// and passes each one's bytes and progress steps on exactly as they came, the
// front member's while it is still being compressed. The writer then does
// everything else as it does without workers (headers, storing a member that
// does not compress), so the archive is byte for byte the one a single
// thread writes, and the steps and any error come in the same order.
//
// Memory stays bounded whatever the files' sizes: at most `ahead` members
// (twice the workers) are queued, and the compressed bytes held for the
// members behind the front one never pass `budget` (2 MiB per worker): a
// worker whose member would pass it waits until the writer has taken bytes
// off. The front member's bytes go straight on, so the writer never waits
// for memory. Beside that each worker has its compressor (some 170 KiB) and
// each queued member its open file with a 32 KiB buffer once it is read.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/arc_stream.h"
#include "archive/compress.h"

namespace velkor {

class arc_progress;
class byte_sink;

// A member the pipeline compressed.
struct compressed_member {
    std::string name;
    arc_stream input;  // its file, still open, read as far as compression went
    compression result{};
    std::uint32_t size = 0;  // bytes read, and their CRC
    std::uint16_t crc = 0;
};

class member_pipeline {
public:
    // Starts up to `workers` threads (fewer when the system refuses more).
    explicit member_pipeline(unsigned workers);
    // Stops the workers; members not taken are dropped.
    ~member_pipeline();
    member_pipeline(const member_pipeline&) = delete;
    member_pipeline& operator=(const member_pipeline&) = delete;

    // False when no worker could be started: the caller compresses alone.
    bool running() const { return !workers_.empty(); }
    // Whether as many members are queued as may be ahead of the writer.
    bool full() const;
    bool empty() const;

    // Queues the next member.
    void submit(std::string name, arc_stream input);
    // The name of the member next() hands over; the pipeline is not empty.
    const std::string& front_name() const;

    // The front member, once compressed: its bytes have gone to `out` and its
    // progress steps to `progress` (when not null) in the order they came.
    // Raises what its compression raised.
    std::unique_ptr<compressed_member> next(byte_sink& out, arc_progress* progress);

private:
    struct job;
    class job_output;

    void work();
    bool is_front(const job& j) const { return !jobs_.empty() && jobs_.front().get() == &j; }

    std::size_t ahead_;
    std::size_t budget_;

    mutable std::mutex mutex_;
    std::condition_variable work_ready_;    // workers: a member to take, or memory freed
    std::condition_variable output_ready_;  // the writer: the front member has more
    std::deque<std::unique_ptr<job>> jobs_;  // archive order; taken ones lead
    std::size_t taken_ = 0;                  // members a worker has started
    std::size_t held_ = 0;                   // bytes held for members behind the front
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace velkor
