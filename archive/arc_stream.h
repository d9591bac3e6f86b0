// A file of the archiver, read or written through the current file_system
// with a buffer of its own.
//
// Errors are sticky: once a call of the file services fails, failed() stays
// true, reads deliver nothing more and writes are dropped, and close()
// reports false. Writes that are not checked one by one (the compressed data)
// are therefore still caught when the new archive is closed, and a read that
// fails is never taken for the end of the file.
//
// A stream belongs to one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file.h"

namespace velkor::detail {

class arc_stream {
public:
    enum class access {
        read,        // an existing file, from its start, asking for no right to write it
        write,       // created, or emptied when it exists
        create_new,  // created; fails when the name exists
    };

    arc_stream() = default;
    ~arc_stream();
    arc_stream(const arc_stream&) = delete;
    arc_stream& operator=(const arc_stream&) = delete;
    arc_stream(arc_stream&& other) noexcept;
    arc_stream& operator=(arc_stream&& other) noexcept;

    // Opens a library path (Windows-1250), sharing reading and writing with
    // other handles as the C library's streams do. False when it cannot be
    // opened; the stream is then closed, not failed.
    bool open(const char* path, access how);
    bool is_open() const { return file_ != nullptr; }
    // What the file services tell of the open file (its identity, its full
    // size, attributes and links); false when they cannot.
    bool information(platform::file_information& out) const;
    // FILE_TYPE_DISK for a file on disk (FILE_TYPE_UNKNOWN when closed).
    std::uint32_t type() const;

    // Up to count bytes; fewer only at the end of the file or after an error.
    std::size_t read(void* buffer, std::size_t count);
    // True when the bytes and every write before them went out. A write
    // that would take the file past the largest position the file services
    // reach (0xFFFFFFFE) fails.
    bool write(const void* bytes, std::size_t count);

    // The position of the next byte read or written.
    std::uint32_t tell() const;
    // The file's size as the file services tell it (written bytes still in
    // the buffer not counted); 0 when they cannot.
    std::uint32_t size() const;
    // Moves to a position from the start of the file, or by a distance
    // forward, or to the end. False (and failed) when the file services
    // refuse it.
    bool seek(std::uint32_t position);
    bool skip(std::uint32_t distance);
    bool seek_end();

    // Writes out what is buffered and closes the file. True when every call
    // since open succeeded. Closing a closed stream does nothing (true).
    bool close();
    // The same, once the bytes written are on the disk itself
    // (platform::file_flush), so that they outlast a crash of the system.
    bool close_durably();

    bool failed() const { return failed_; }

private:
    static constexpr std::size_t buffer_size = 32768;

    bool flush();
    bool fill();
    bool move_file_to(std::uint32_t position);
    void drop();
    bool fail();

    platform::file_handle file_ = nullptr;
    bool failed_ = false;
    bool writing_ = false;
    std::unique_ptr<unsigned char[]> buffer_;
    // Reading: buffer_[begin_, end_) are the bytes after the position.
    // Writing: buffer_[0, end_) wait to be written; begin_ stays 0.
    std::size_t begin_ = 0, end_ = 0;
    std::uint32_t file_pos_ = 0;  // the file's own position (after the buffered bytes read)
};

}  // namespace velkor::detail
