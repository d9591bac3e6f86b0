/*
 * Decides, before a call goes down, whether it is to fail, by counting it against the countdown of
 * its kind. A struck call returns its failure value without reaching below_, except in close. One
 * mutex guards the countdowns and the disk space left; strikes takes and releases it itself, so
 * nobody may hold it when calling.
 */
#include "tests/support/file_faults.h"

#include <algorithm>

namespace velkor::platform {

bool faulty_file_system::countdown::strikes() {
    ++calls;
    // With fail_at = 3 the calls leave 2, 1 and 0, and the third fails; a spent counter stays at
    // 0. failures is never reset here, so persistent set after an earlier failure strikes at once.
    const bool fails = (persistent && failures > 0) || (fail_at > 0 && --fail_at == 0);
    if (fails) ++failures;
    return fails;
}

bool faulty_file_system::strikes(countdown& kind) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kind.strikes();
}

file_handle faulty_file_system::open(const char* path, std::uint32_t access, std::uint32_t share,
                                     std::uint32_t disposition, std::uint32_t flags) {
    if (strikes(opens)) return nullptr;
    return below_.open(path, access, share, disposition, flags);
}

file_handle faulty_file_system::open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) {
    if (strikes(opens)) return nullptr;
    return below_.open_for_reading(path, share, flags);
}

bool faulty_file_system::read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    *done = 0;
    if (strikes(reads)) return false;
    if (short_reads != 0) count = std::min(count, short_reads);
    return below_.read(file, buffer, count, done);
}

bool faulty_file_system::write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    *done = 0;
    if (strikes(writes)) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (disk_space < 0) {
        lock.unlock();
        return below_.write(file, buffer, count, done);
    }
    // With 10 bytes left, a write of 16 puts 10 and returns false with *done at 10. The lock is
    // held across the write so that two threads cannot spend the same space.
    const auto fits = static_cast<std::uint32_t>(std::min<std::int64_t>(count, disk_space));
    const bool ok = fits == 0 || below_.write(file, buffer, fits, done);
    disk_space -= *done;
    return ok && fits == count;
}

bool faulty_file_system::close(file_handle file) {
    const bool fails = strikes(closes);
    // Closed below even when struck, so that an injected failure leaks no handle.
    const bool closed = below_.close(file);
    return closed && !fails;
}

std::uint32_t faulty_file_system::seek(file_handle file, std::int32_t distance, std::uint32_t method) {
    if (strikes(seeks)) return INVALID_SET_FILE_POINTER;
    return below_.seek(file, distance, method);
}

bool faulty_file_system::set_size(file_handle file, std::uint64_t size) {
    if (strikes(writes)) return false;
    return below_.set_size(file, size);
}

bool faulty_file_system::flush(file_handle file) {
    if (strikes(flushes)) return false;
    return below_.flush(file);
}

bool faulty_file_system::lock(file_handle file, std::uint64_t offset, std::uint64_t length) {
    if (strikes(locks)) return false;
    return below_.lock(file, offset, length);
}

}  // namespace velkor::platform
