// The current file system: the operating system's, or a layer in front of it.
#include "platform/file.h"

namespace velkor::platform {
namespace {

// Null stands for the system's own services. It points to a layer owned elsewhere, so that layer
// must outlive its scoped_file_system.
file_system* installed = nullptr;

// The position from the start, in steps that fit the signed 32-bit distance.
bool seek_to(file_system& files, file_handle file, std::uint64_t offset) {
    // 0xFFFFFFFF as a position would read as INVALID_SET_FILE_POINTER, so 0xFFFFFFFE is the last
    // offset taken.
    if (offset > 0xFFFFFFFEu) return false;
    const std::uint32_t first = offset > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<std::uint32_t>(offset);
    if (files.seek(file, static_cast<std::int32_t>(first), FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    // At most 0x7FFFFFFF is left, so the cast keeps its value: offset 0x90000000 gives first
    // 0x7FFFFFFF and rest 0x10000001.
    const auto rest = static_cast<std::int32_t>(offset - first);
    return rest == 0 || files.seek(file, rest, FILE_CURRENT) != INVALID_SET_FILE_POINTER;
}

}  // namespace

bool file_system::read_at(file_handle file, std::uint64_t offset, void* buffer, std::uint32_t count,
                          std::uint32_t* done) {
    *done = 0;
    // Both calls are virtual on this object, so a layer that overrides only seek and read still
    // sees them. A failed seek leaves *done at 0.
    return seek_to(*this, file, offset) && read(file, buffer, count, done);
}

bool file_system::write_at(file_handle file, std::uint64_t offset, const void* buffer, std::uint32_t count,
                           std::uint32_t* done) {
    *done = 0;
    return seek_to(*this, file, offset) && write(file, buffer, count, done);
}

file_handle file_system::open_for_reading(const char* path, std::uint32_t share, std::uint32_t flags) {
    return open(path, GENERIC_READ, share, OPEN_EXISTING, flags);
}

file_system& current_file_system() { return installed ? *installed : system_file_system(); }

scoped_file_system::scoped_file_system(file_system& layer) : previous_(installed) { installed = &layer; }

// Restores the saved pointer whatever is installed now, so nested layers must end in reverse
// order.
scoped_file_system::~scoped_file_system() { installed = previous_; }

}  // namespace velkor::platform
