/*
 * Moves a member's bytes between files and the coders, keeping a CRC register and a size as they
 * pass. A member's file is checked and opened first, then read in order until a read comes up
 * short. On the way out, small pieces gather in a buffer that hands them to the next sink, and a
 * file or standard output takes them at the end of that chain. Both directions check for an
 * interrupt before touching a file.
 */
#include "archive/member_io.h"

#include <cstdio>
#include <cstring>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "platform/file_ops.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor::detail {

input_file open_member_file(arc_stream& input, const char* path, const platform::file_information* archive,
                            std::uint64_t& size) {
    size = 0;
    const std::string found = platform::path_in_any_case(path);
    // What a link leads to is what would be opened.
    if (platform::kind_of(platform::final_path(found.c_str()).c_str()) == platform::path_kind::other)
        return input_file::not_a_file;
    if (!input.open(found.c_str(), arc_stream::access::read)) return input_file::not_opened;
    // A device under a name that looks like none ("nul" on Windows).
    if (input.type() != FILE_TYPE_DISK) {
        input.close();
        return input_file::not_a_file;
    }
    platform::file_information info{};
    if (!input.information(info)) {
        size = input.size();
        return input_file::opened;
    }
    size = std::uint64_t{info.size_high} << 32 | info.size_low;
    // The archive test comes first, so an archive of 4 GiB or more is still reported as itself. A
    // nonzero high half means at least 4294967296 bytes, one more than 32 bits hold.
    const input_file state = archive && platform::same_file(info, *archive) ? input_file::archive_itself
                             : info.size_high != 0                         ? input_file::too_large
                                                                           : input_file::opened;
    if (state != input_file::opened) input.close();
    return state;
}

std::size_t member_input::read(unsigned char* buffer, std::size_t count) {
    const std::size_t n = read_apart(buffer, count);
    register_ = crc16_update(register_, buffer, n);
    return n;
}

void member_input::add_crc(std::uint16_t apart, std::uint32_t count) {
    // CRC is linear: running the register over `count` zero bytes and XORing in the piece's own
    // register equals running it over the piece. Pieces must therefore join in file order, each
    // with its exact length.
    register_ = static_cast<std::uint16_t>(crc16_after_zeros(register_, count) ^ apart);
}

std::size_t member_input::read_apart(unsigned char* buffer, std::size_t count) {
    arc_check_interrupt();
    // Keeps size_ from wrapping: at 0xFFFFFFF0, a request for 256 bytes is cut to 15, and the next
    // call finds no room and probes.
    const std::size_t room = 0xFFFFFFFFu - size_;
    if (count > room) {
        // One byte past the largest size tells a file that goes on.
        unsigned char probe;
        if (room == 0) {
            too_long_ = too_long_ || (count > 0 && file_.read(&probe, 1) == 1);
            return 0;
        }
        count = room;
    }
    const std::size_t n = file_.read(buffer, count);
    size_ += static_cast<std::uint32_t>(n);
    return n;
}

void crc_writer::put(const unsigned char* bytes, std::size_t count) {
    arc_check_interrupt();
    const bool written = file_ ? file_->write(bytes, count) : std::fwrite(bytes, 1, count, stdout) == count;
    if (!written) {
        failed_ = true;
        arc_raise("Írás hiba!"_w1250);
    }
    register_ = crc16_update(register_, bytes, count);
}

output_buffer::output_buffer(byte_sink& next) : next_(next), buffer_(new unsigned char[capacity]) {}

void output_buffer::put(const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // Only an empty buffer may be bypassed, or these bytes would overtake those gathered
        // earlier.
        if (length_ == 0 && count >= capacity) {
            next_.put(bytes, count);  // a large piece goes on as it is
            return;
        }
        // With 200 KiB gathered, a 100 KiB piece gives 56 KiB to fill the buffer, which is
        // flushed, and 44 KiB start the next.
        const std::size_t n = count < capacity - length_ ? count : capacity - length_;
        std::memcpy(buffer_.get() + length_, bytes, n);
        length_ += n;
        bytes += n;
        count -= n;
        if (length_ == capacity) flush();
    }
}

void output_buffer::flush() {
    if (length_ > 0) next_.put(buffer_.get(), length_);
    length_ = 0;
}

}  // namespace velkor::detail
