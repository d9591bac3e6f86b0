// The bytes of one member on their way in and out: the file read for
// compression or storing, with its CRC and size as they are read, and the
// places the coders' bytes go.
#pragma once
#include <cstddef>
#include <cstdint>

namespace velkor {

class arc_stream;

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
class member_input {
public:
    explicit member_input(arc_stream& file) : file_(file) {}

    // Up to count bytes; fewer at the end of the file or when a read failed
    // (the stream then tells so).
    std::size_t read(unsigned char* buffer, std::size_t count);

    // The bytes read so far, and their CRC as the header keeps it.
    std::uint32_t size() const { return size_; }
    std::uint16_t crc() const { return static_cast<std::uint16_t>(register_ ^ 0xFFFF); }

private:
    arc_stream& file_;
    std::uint32_t size_ = 0;
    std::uint16_t register_ = 0xFFFF;
};

// Bytes written to a file (or to standard output) through the CRC register.
// A write that fails raises "Írás hiba!".
class crc_writer final : public byte_sink {
public:
    explicit crc_writer(arc_stream& file) : file_(&file) {}
    // Standard output.
    crc_writer() = default;

    void put(const unsigned char* bytes, std::size_t count) override;
    std::uint16_t crc() const { return static_cast<std::uint16_t>(register_ ^ 0xFFFF); }

private:
    arc_stream* file_ = nullptr;
    std::uint16_t register_ = 0xFFFF;
};

}  // namespace velkor
