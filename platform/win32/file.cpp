// Disk files on Windows: the system's own calls, which define the rules that
// platform/file.h states.
#include "platform/file.h"

namespace {

// The header's constants, taken before <windows.h> turns the names into
// macros, to be checked against the system's values below.
namespace ours = velkor;
// Compared with system_values by position, so a new constant goes into both lists at the same
// place.
constexpr std::uint32_t our_values[] = {
    ours::GENERIC_READ, ours::GENERIC_WRITE, ours::FILE_SHARE_READ, ours::FILE_SHARE_WRITE,
    ours::FILE_SHARE_DELETE, ours::CREATE_NEW, ours::CREATE_ALWAYS, ours::OPEN_EXISTING,
    ours::OPEN_ALWAYS, ours::TRUNCATE_EXISTING, ours::FILE_ATTRIBUTE_READONLY, ours::FILE_ATTRIBUTE_HIDDEN,
    ours::FILE_ATTRIBUTE_SYSTEM, ours::FILE_ATTRIBUTE_DIRECTORY, ours::FILE_ATTRIBUTE_ARCHIVE,
    ours::FILE_ATTRIBUTE_NORMAL, ours::FILE_ATTRIBUTE_TEMPORARY, ours::FILE_FLAG_WRITE_THROUGH,
    ours::FILE_FLAG_NO_BUFFERING, ours::FILE_FLAG_RANDOM_ACCESS, ours::FILE_FLAG_SEQUENTIAL_SCAN,
    ours::FILE_FLAG_DELETE_ON_CLOSE, ours::FILE_FLAG_OPEN_REPARSE_POINT, ours::FILE_BEGIN, ours::FILE_CURRENT,
    ours::FILE_END,
    ours::INVALID_SET_FILE_POINTER, ours::INVALID_FILE_SIZE, ours::FILE_TYPE_UNKNOWN, ours::FILE_TYPE_DISK,
    ours::FILE_TYPE_CHAR, ours::FILE_TYPE_PIPE,
};

}  // namespace

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace {

// The same names in the same order as above, but here they are the macros of <windows.h>.
constexpr DWORD system_values[] = {
    GENERIC_READ, GENERIC_WRITE, FILE_SHARE_READ, FILE_SHARE_WRITE,
    FILE_SHARE_DELETE, CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING,
    OPEN_ALWAYS, TRUNCATE_EXISTING, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
    FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_ARCHIVE,
    FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_TEMPORARY, FILE_FLAG_WRITE_THROUGH,
    FILE_FLAG_NO_BUFFERING, FILE_FLAG_RANDOM_ACCESS, FILE_FLAG_SEQUENTIAL_SCAN,
    FILE_FLAG_DELETE_ON_CLOSE, FILE_FLAG_OPEN_REPARSE_POINT, FILE_BEGIN, FILE_CURRENT,
    FILE_END,
    INVALID_SET_FILE_POINTER, INVALID_FILE_SIZE, FILE_TYPE_UNKNOWN, FILE_TYPE_DISK,
    FILE_TYPE_CHAR, FILE_TYPE_PIPE,
};

// Runs at compile time: a differing value stops the build, and so does a list that is longer than
// the other.
constexpr bool same_values() {
    static_assert(std::size(our_values) == std::size(system_values));
    for (std::size_t i = 0; i < std::size(our_values); ++i)
        if (our_values[i] != system_values[i]) return false;
    return true;
}
static_assert(same_values(), "platform/file_constants.h must hold the Windows values");

using velkor::platform::file_information;
// information() copies the system's structure over ours as raw bytes; a field that moved would be
// read from the wrong place.
static_assert(sizeof(file_information) == sizeof(BY_HANDLE_FILE_INFORMATION));
static_assert(offsetof(file_information, creation_time) == offsetof(BY_HANDLE_FILE_INFORMATION, ftCreationTime));
static_assert(offsetof(file_information, last_write_time) == offsetof(BY_HANDLE_FILE_INFORMATION, ftLastWriteTime));
static_assert(offsetof(file_information, size_low) == offsetof(BY_HANDLE_FILE_INFORMATION, nFileSizeLow));
static_assert(offsetof(file_information, index_low) == offsetof(BY_HANDLE_FILE_INFORMATION, nFileIndexLow));

// A file_handle carries the bits of the HANDLE itself, so the conversion needs no lookup.
HANDLE os(velkor::platform::file_handle file) { return reinterpret_cast<HANDLE>(file); }

// The lock calls take 64-bit numbers as two halves: 0x100000002 splits into low 2 and high 1.
DWORD low_half(std::uint64_t value) { return static_cast<DWORD>(value); }
DWORD high_half(std::uint64_t value) { return static_cast<DWORD>(value >> 32); }

class win32_file_system final : public velkor::platform::file_system {
public:
    using file_handle = velkor::platform::file_handle;

    file_handle open(const char* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                     std::uint32_t flags) override {
        // Windows documents that emptying an existing file needs write access;
        // Wine would empty it anyway.
        if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) {
            // No system call has failed here, so the error code is set by hand for callers that
            // ask GetLastError.
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const HANDLE h = CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
        // Windows reports failure as INVALID_HANDLE_VALUE, which is not null and would pass the
        // null tests of the other methods.
        return h == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<file_handle>(h);
    }

    bool close(file_handle file) override { return file && CloseHandle(os(file)); }

    // done must not be null: it is written on failure too, with 0 for a null handle. At the end of
    // a disk file the call succeeds with 0 bytes, so a caller has to look at done as well as at
    // the result.
    bool read(file_handle file, void* buffer, std::uint32_t count, std::uint32_t* done) override {
        DWORD got = 0;
        const bool ok = file && ReadFile(os(file), buffer, count, &got, nullptr);
        *done = got;
        return ok;
    }

    // As in read(), done is set on success and failure alike and must point to a variable.
    bool write(file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        DWORD put = 0;
        const bool ok = file && WriteFile(os(file), buffer, count, &put, nullptr);
        *done = put;
        return ok;
    }

    // The distance is signed, and no high half is passed, so the new position has to fit in 32
    // bits.
    std::uint32_t seek(file_handle file, std::int32_t distance, std::uint32_t method) override {
        return file ? SetFilePointer(os(file), distance, nullptr, method) : INVALID_SET_FILE_POINTER;
    }

    // Gives the low 32 bits of the size, as no place for the high half is passed.
    std::uint32_t size(file_handle file) override { return file ? GetFileSize(os(file), nullptr) : INVALID_FILE_SIZE; }

    // An empty range is refused here. The test is on the full 64-bit length, so 0x100000000, whose
    // low half is 0, still counts as a range.
    bool lock(file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return file && length != 0 &&
               LockFile(os(file), low_half(offset), high_half(offset), low_half(length), high_half(length));
    }

    // Windows releases a range just as it was locked: offset and length must repeat those given to
    // lock().
    bool unlock(file_handle file, std::uint64_t offset, std::uint64_t length) override {
        return file && length != 0 &&
               UnlockFile(os(file), low_half(offset), high_half(offset), low_half(length), high_half(length));
    }

    bool flush(file_handle file) override { return file && FlushFileBuffers(os(file)); }

    // Filled in a local structure first, so info stays unchanged when the call fails.
    bool information(file_handle file, file_information* info) override {
        BY_HANDLE_FILE_INFORMATION system{};
        if (!file || !info || !GetFileInformationByHandle(os(file), &system)) return false;
        std::memcpy(info, &system, sizeof system);
        return true;
    }

    std::uint32_t type(file_handle file) override { return file ? GetFileType(os(file)) : FILE_TYPE_UNKNOWN; }

    bool set_size(file_handle file, std::uint64_t size) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        return file && size <= 0xFFFFFFFEu && SetFilePointerEx(os(file), at, nullptr, FILE_BEGIN) &&
               SetEndOfFile(os(file));
    }
};

}  // namespace

namespace velkor::platform {

// One shared object, made on the first call; the caller gets a reference and does not own it.
file_system& system_file_system() {
    static win32_file_system system;
    return system;
}

// The system takes the path as it is; the copy gives the caller a terminated string of its own.
std::string native_path(std::string_view path) { return std::string(path); }

}  // namespace velkor::platform
