// Files that this process may only read, as on POSIX a file of another
// owner, or one without write permission when the tests run as root (who
// may write any): opening one for writing fails, its handles take no lock
// (POSIX gives none on a descriptor that only reads) and write nothing, and
// it shows the read-only attribute.
#pragma once
#include "tests/support/watched_files.h"

namespace velkor::test {

class read_only_files final : public watched_files {
public:
    using watched_files::watched_files;

    platform::file_handle open(const char* path, std::uint32_t access, std::uint32_t share,
                               std::uint32_t disposition, std::uint32_t flags) override {
        if ((access & GENERIC_WRITE) && watched(path) >= 0) return nullptr;
        return watched_files::open(path, access, share, disposition, flags);
    }
    bool write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        *done = 0;
        return watched(file) < 0 && watched_files::write(file, buffer, count, done);
    }
    bool lock(platform::file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return watched(file) < 0 && watched_files::lock(file, offset, length);
    }
    bool set_size(platform::file_handle file, std::uint64_t size) override {
        return watched(file) < 0 && watched_files::set_size(file, size);
    }
    bool information(platform::file_handle file, platform::file_information* info) override {
        if (!watched_files::information(file, info)) return false;
        if (watched(file) >= 0)
            info->attributes = (info->attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_READONLY;
        return true;
    }
};

}  // namespace velkor::test
