// The system's files, passed through unchanged, with the handles of the
// files whose path ends with one of the names given kept track of: the base
// of the test file systems that make one file behave otherwise (fail its
// reads, hold them, claim another size). A derived class overrides the calls
// it changes and asks `watched` which name a handle was opened under.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file.h"

namespace velkor::test {

class watched_files : public platform::file_system {
public:
    explicit watched_files(std::vector<std::string> names);

    platform::file_handle open(const char* path, std::uint32_t access, std::uint32_t share,
                               std::uint32_t disposition, std::uint32_t flags) override;
    platform::file_handle open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) override;
    bool close(platform::file_handle file) override;
    bool read(platform::file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override;
    bool write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override;
    std::uint32_t seek(platform::file_handle file, std::int32_t distance, std::uint32_t method) override;
    std::uint32_t size(platform::file_handle file) override;
    bool lock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) override;
    bool unlock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) override;
    bool flush(platform::file_handle file) override;
    bool information(platform::file_handle file, platform::file_information* info) override;
    std::uint32_t type(platform::file_handle file) override;
    bool set_size(platform::file_handle file, std::uint64_t size) override;

protected:
    // The place in the names of the name `file` was opened under, or -1 for
    // a file that is not watched. Safe from any thread.
    int watched(platform::file_handle file) const;
    // The same for a path.
    int watched(const char* path) const;

    platform::file_system& below_ = platform::system_file_system();

private:
    platform::file_handle keep_track(const char* path, platform::file_handle file);

    const std::vector<std::string> names_;
    mutable std::mutex mutex_;
    std::map<platform::file_handle, int> open_;
};

}  // namespace velkor::test
