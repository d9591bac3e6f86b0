// Members compressed on worker threads ahead of the one thread that writes
// the new archive.
//
// The writer queues the members in archive order by the names of their
// files; the workers, each with a compressor of its own, take them, open
// their files and compress them into memory; the writer takes them back in
// archive order and passes each one's bytes and progress steps on exactly as
// they came, the front member's while it is still being compressed. A front
// member that no worker has started the writer opens and compresses itself.
// A file that is the archive itself or too large for the header is never
// compressed (open_member_file decides, for workers and writer alike). The
// writer does everything else as it does without workers (headers, storing a
// member that does not compress, leaving out a file that cannot be opened or
// for which the archive has no room, whose worker then stops), so the
// archive is byte for byte the one a single thread writes, and the steps,
// messages and any error come in the same order.
//
// Workers take the largest file first, so that no big member is left to the
// end, while the bytes held are below half the budget; above it they take the
// members in archive order, which the writer takes off soonest.
//
// Memory stays bounded whatever the files' sizes: what the compressed bytes
// and progress steps held for the members behind the front one take never
// passes `budget`, 2 MiB per worker: a worker whose member would pass it
// waits until the writer has taken some off. The front member's bytes go straight on, so
// the writer never waits for memory. Files are opened only when their member
// is compressed and closed as soon as it has compressed (one that did not is
// stored from it later), and workers start no member while `max_open` files
// (four per worker) are open. Beside that each worker has its compressor
// (some 180 KiB), and a queued member costs its name.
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
#include "archive/member_io.h"
#include "platform/file.h"

namespace velkor {

class arc_progress;

namespace detail {

class byte_sink;
class segment_pool;

// A member the pipeline compressed.
struct compressed_member {
    std::string name;
    arc_stream input;  // its file: still open when the member is to be stored
    bool read_failed = false;
    bool too_long = false;  // it grew past 4 GiB while it was read
    compression result{};
    std::uint32_t size = 0;  // bytes read, and their CRC
    std::uint16_t crc = 0;
};

class member_pipeline {
public:
    // Starts up to `workers` threads (fewer when the system refuses more).
    // A file that is `archive` (when not null) is never compressed. The
    // members are compressed at `level`, their segments on `segments` (see
    // compressor).
    member_pipeline(unsigned workers, const platform::file_information* archive, int level = 0,
                    segment_pool* segments = nullptr);
    // Stops the workers; members not taken are dropped, their files closed.
    ~member_pipeline();
    member_pipeline(const member_pipeline&) = delete;
    member_pipeline& operator=(const member_pipeline&) = delete;

    // False when no worker could be started: the caller compresses alone.
    bool running() const { return !workers_.empty(); }
    // Whether the queue may take no more members for now.
    bool full() const;
    bool empty() const;

    // Queues the next member: its name in the header and its file's path.
    void submit(std::string name, std::string path);
    // The name of the front member; the pipeline is not empty.
    const std::string& front_name() const;

    // Waits until the front member's file is open (opening it here when no
    // worker has started it). Unless it is `opened`, the member is dropped,
    // as a file that cannot be opened is left out.
    input_file open_front();
    // The size of the front member's file as it was found when opened.
    std::uint64_t front_size() const;
    // Drops the opened front member unwritten; a worker compressing it stops
    // at its next few kilobytes.
    void drop_front();
    // The front member, once compressed (open_front said true): its bytes
    // have gone to `out` and its progress steps to `progress` (when not null)
    // in the order they came. Raises what its compression raised.
    std::unique_ptr<compressed_member> next(byte_sink& out, arc_progress* progress);

private:
    struct job;
    class job_output;

    void work();
    job* pick_job();
    bool open_file(job& j);
    static void compress(compressor& packer, job& j, byte_sink& out, arc_progress* progress);
    void hold(job& j, std::size_t count, std::unique_lock<std::mutex>& lock);
    void pop_front(std::unique_lock<std::mutex>& lock);
    bool is_front(const job& j) const { return !jobs_.empty() && jobs_.front().get() == &j; }

    std::size_t budget_;
    std::size_t max_open_;
    bool has_archive_;
    int level_;
    segment_pool* segments_;
    platform::file_information archive_{};

    mutable std::mutex mutex_;
    std::condition_variable work_ready_;    // workers: a member to take, or memory freed
    std::condition_variable output_ready_;  // the writer: the front member has more
    std::deque<std::unique_ptr<job>> jobs_;  // archive order
    std::size_t open_ = 0;                   // files open
    std::size_t held_ = 0;                   // bytes held for members behind the front
    bool stopping_ = false;
    std::unique_ptr<compressor> writer_compressor_;
    std::vector<std::thread> workers_;
};

}  // namespace detail
}  // namespace velkor
