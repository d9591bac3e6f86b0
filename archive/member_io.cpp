#include "archive/member_io.h"

#include <cstdio>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "platform/w1250.h"

namespace velkor {

std::size_t member_input::read(unsigned char* buffer, std::size_t count) {
    const std::size_t n = file_.read(buffer, count);
    size_ += static_cast<std::uint32_t>(n);
    register_ = crc16_update(register_, buffer, n);
    return n;
}

void crc_writer::put(const unsigned char* bytes, std::size_t count) {
    const bool written = file_ ? file_->write(bytes, count) : std::fwrite(bytes, 1, count, stdout) == count;
    if (!written) arc_raise("Írás hiba!"_w1250);
    register_ = crc16_update(register_, bytes, count);
}

}  // namespace velkor
