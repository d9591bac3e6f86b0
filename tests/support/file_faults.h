// A file system that makes things go wrong on purpose, for tests of the code
// above the file services (the table engine, the archiver, files itself).
// It passes every call to the layer below and injects the faults it is told
// to: the Nth call of a kind fails, reads come back short, the disk fills up.
//
//     platform::faulty_file_system faults;
//     faults.writes.fail_at = 3;            // the third write from now fails
//     platform::scoped_file_system use(faults);
//     ... run the code under test, check it reports the failure ...
//
// Countdowns work as SQLite's injected I/O errors: fail_at = N makes the Nth
// call of that kind from now fail (0: none); with `persistent` every later
// call of that kind fails too. A failed call reaches the layer below only
// where a real one would have done part of its work (a write to a full disk)
// or where the handle is gone whatever the result (a close).
//
// Calls from several threads are counted one at a time, in the order they
// come; set the countdowns before the code under test runs.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/file.h"

namespace velkor::platform {

class faulty_file_system final : public file_system {
public:
    struct countdown {
        int fail_at = 0;          // the Nth call from now fails; 0: never
        bool persistent = false;  // after the first failure, all later ones fail
        int calls = 0;            // calls seen, failed ones included
        int failures = 0;         // calls failed on purpose

        // Counts a call; true when this one is to fail.
        bool strikes();
    };

    explicit faulty_file_system(file_system& below = system_file_system()) : below_(below) {}

    countdown opens, reads, writes, seeks, locks, closes, flushes;
    // Nonzero: a read delivers at most this many bytes (and succeeds).
    std::uint32_t short_reads = 0;
    // Bytes that writes may still put on the disk; -1: no limit. A write that
    // does not fit puts what fits and fails, as on a full disk.
    std::int64_t disk_space = -1;

    file_handle open(const char* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                     std::uint32_t flags) override;
    // Counted as an open.
    file_handle open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) override;
    bool close(file_handle file) override;
    bool read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override;
    bool write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override;
    std::uint32_t seek(file_handle file, std::int32_t distance, std::uint32_t method) override;
    std::uint32_t size(file_handle file) override { return below_.size(file); }
    bool lock(file_handle file, std::uint64_t offset, std::uint64_t length) override;
    bool unlock(file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return below_.unlock(file, offset, length);
    }
    bool flush(file_handle file) override;
    bool information(file_handle file, file_information* info) override { return below_.information(file, info); }
    std::uint32_t type(file_handle file) override { return below_.type(file); }
    // Counts as a write.
    bool set_size(file_handle file, std::uint64_t size) override;

private:
    bool strikes(countdown& kind);

    file_system& below_;
    std::mutex mutex_;
};

}  // namespace velkor::platform
