// The bytes of one member on their way in and out: the file read for
// compression or storing, with its CRC and size as they are read, and the
// places the coders' bytes go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file.h"

namespace velkor::detail {

class arc_stream;

// What the file of a member to be added turned out to be.
enum class input_file {
    opened,          // open, to be compressed
    not_opened,      // it cannot be opened (missing, a folder, no right to read)
    not_a_file,      // a named pipe or a device, which would wait or never end
    archive_itself,  // the archive being read, which never goes into itself
    too_large,       // 4 GiB or more: its size does not fit the header
    no_room,         // it would take the archive to 4 GiB or more
};

// Opens the file of a member to be added (found in any letter case), for
// reading only, and says whether it is to be compressed: not when it is no
// regular file (looked at before it is opened, since a named pipe would
// wait for a writer), not when it is the archive being read (`archive`,
// when not null) nor when it is too large for the header. Only an `opened`
// file stays open; `size` is its full size.
input_file open_member_file(arc_stream& input, const char* path, const platform::file_information* archive,
                            std::uint64_t& size);

// Where a coder's bytes go, in order: the new archive, a member's file,
// standard output, or the buffer of a member compressed ahead of the writer.
class byte_sink {
public:
    virtual void put(const unsigned char* bytes, std::size_t count) = 0;

protected:
    ~byte_sink() = default;
};

// A member's file as the compressor and the store read it: each byte read
// runs through the CRC register and counts toward the uncompressed size.
// The size field holds 32 bits: a file that turns out longer (it grew after
// it was found small enough) ends there and is too_long(). A caught interrupt
// (platform/terminal.h) raises "Megszakítva!" at the next read.
class member_input {
public:
    explicit member_input(arc_stream& file) : file_(file) {}

    // Up to count bytes; fewer at the end of the file or when a read failed
    // (the stream then tells so).
    std::size_t read(unsigned char* buffer, std::size_t count);
    // The same, the bytes left out of the CRC: their register, taken from 0
    // apart (crc16_update(0, ...)), joins it later by add_crc, in order.
    std::size_t read_apart(unsigned char* buffer, std::size_t count);
    void add_crc(std::uint16_t apart, std::uint32_t count);

    // The bytes read so far, and their CRC as the header keeps it.
    std::uint32_t size() const { return size_; }
    std::uint16_t crc() const { return static_cast<std::uint16_t>(register_ ^ 0xFFFF); }
    bool too_long() const { return too_long_; }

private:
    arc_stream& file_;
    std::uint32_t size_ = 0;
    std::uint16_t register_ = 0xFFFF;
    bool too_long_ = false;
};

// Bytes written to a file (or to standard output) through the CRC register.
// A write that fails raises "Írás hiba!"; a caught interrupt "Megszakítva!".
class crc_writer final : public byte_sink {
public:
    explicit crc_writer(arc_stream& file) : file_(&file) {}
    // Standard output.
    crc_writer() = default;

    void put(const unsigned char* bytes, std::size_t count) override;
    std::uint16_t crc() const { return static_cast<std::uint16_t>(register_ ^ 0xFFFF); }
    // Whether a write failed (the error raised was about the output).
    bool failed() const { return failed_; }

private:
    arc_stream* file_ = nullptr;
    bool failed_ = false;
    std::uint16_t register_ = 0xFFFF;
};

// Bytes gathered into pieces of 256 KiB before they go on, so that a file
// or standard output is written in few large writes. What is still gathered
// goes on only at flush().
class output_buffer final : public byte_sink {
public:
    static constexpr std::size_t capacity = 256 * 1024;

    explicit output_buffer(byte_sink& next);
    void put(const unsigned char* bytes, std::size_t count) override;
    void flush();

private:
    byte_sink& next_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t length_ = 0;
};

}  // namespace velkor::detail
