#include "archive/arc_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/file_constants.h"

namespace velkor::detail {

namespace {

// The file services count in 32 bits and seek by signed distances.
constexpr std::uint32_t largest_call = 1u << 30;
constexpr std::uint32_t largest_jump = 0x7FFFFFFF;
// 0xFFFFFFFF is the file services' failure value.
constexpr std::uint32_t largest_position = 0xFFFFFFFE;

}  // namespace

arc_stream::~arc_stream() { close(); }

// The member initialisers run first, so the assignment's close() finds a null handle and does
// nothing.
arc_stream::arc_stream(arc_stream&& other) noexcept { *this = std::move(other); }

// The target's own file is flushed and closed first, with the result discarded, so a caller who
// needs it must call close() beforehand. The source is left closed, empty and not failed.
arc_stream& arc_stream::operator=(arc_stream&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::exchange(other.file_, nullptr);
        failed_ = std::exchange(other.failed_, false);
        writing_ = other.writing_;
        buffer_ = std::move(other.buffer_);
        begin_ = std::exchange(other.begin_, 0);
        end_ = std::exchange(other.end_, 0);
        file_pos_ = std::exchange(other.file_pos_, 0);
    }
    return *this;
}

bool arc_stream::open(const char* path, access how) {
    close();
    failed_ = false;
    begin_ = end_ = 0;
    file_pos_ = 0;
    writing_ = how != access::read;
    const std::uint32_t disposition = how == access::create_new ? CREATE_NEW : CREATE_ALWAYS;
    constexpr std::uint32_t share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // A file only read is asked for nothing more, so that a file to add is
    // never opened for writing behind the user's back.
    file_ = writing_ ? platform::file_open(path, GENERIC_WRITE, share, disposition, FILE_ATTRIBUTE_NORMAL)
                     : platform::file_open_for_reading(path, share, FILE_ATTRIBUTE_NORMAL);
    return file_ != nullptr;
}

bool arc_stream::information(platform::file_information& out) const {
    return file_ != nullptr && platform::file_info(file_, &out);
}

std::uint32_t arc_stream::type() const { return file_ != nullptr ? platform::file_type(file_) : FILE_TYPE_UNKNOWN; }

// Dropping the buffered bytes keeps later reads from delivering them and close() from writing them
// out.
bool arc_stream::fail() {
    failed_ = true;
    begin_ = end_ = 0;
    return false;
}

void arc_stream::drop() { begin_ = end_ = 0; }

// False means either the end of the file or an error; only failed_ tells them apart. The whole
// buffer is overwritten, so read() calls this only once the buffered bytes are used up.
bool arc_stream::fill() {
    if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(buffer_size);
    std::uint32_t done = 0;
    if (!platform::file_read(file_, buffer_.get(), buffer_size, &done)) return fail();
    file_pos_ += done;
    begin_ = 0;
    end_ = done;
    return done > 0;
}

std::size_t arc_stream::read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (begin_ < end_) {
            const std::size_t n = std::min(end_ - begin_, count - done);
            std::memcpy(out + done, buffer_.get() + begin_, n);
            begin_ += n;
            done += n;
            continue;
        }
        if (!file_ || failed_ || writing_) break;
        // With 1000 bytes buffered, a request for 40000 takes those first; the remaining 39000
        // exceed the buffer's 32768 and are read directly.
        if (count - done < buffer_size) {
            if (!fill()) break;
            continue;
        }
        // Large reads go straight to the caller's buffer.
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(count - done, largest_call));
        std::uint32_t got = 0;
        if (!platform::file_read(file_, out + done, want, &got)) {
            fail();
            break;
        }
        file_pos_ += got;
        done += got;
        if (got == 0) break;  // the end of the file
    }
    return done;
}

// A partial write is continued from where it stopped, and one that puts nothing counts as failure,
// or the loop would not end. With nothing pending it succeeds without touching buffer_, which may
// still be null.
bool arc_stream::flush() {
    std::size_t written = 0;
    while (written < end_) {
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(end_ - written, largest_call));
        std::uint32_t put = 0;
        const bool ok = platform::file_write(file_, buffer_.get() + written, want, &put);
        file_pos_ += put;
        written += put;
        if (!ok || put == 0) return fail();
    }
    end_ = 0;
    return true;
}

bool arc_stream::write(const void* bytes, std::size_t count) {
    if (!file_ || failed_ || !writing_ || count > largest_position - tell()) return fail();
    const auto* in = static_cast<const unsigned char*>(bytes);
    if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(buffer_size);
    while (count > 0) {
        if (end_ == 0 && count >= buffer_size) {
            // A large piece goes to the file at once, not through the buffer.
            const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(count, largest_call));
            std::uint32_t put = 0;
            const bool ok = platform::file_write(file_, in, want, &put);
            file_pos_ += put;
            in += put;
            count -= put;
            if (!ok || put == 0) return fail();
            continue;
        }
        const std::size_t n = std::min(buffer_size - end_, count);
        std::memcpy(buffer_.get() + end_, in, n);
        end_ += n;
        in += n;
        count -= n;
        if (end_ == buffer_size && !flush()) return false;
    }
    return true;
}

std::uint32_t arc_stream::tell() const {
    // After a first fill of 32768 bytes with 100 consumed, this gives 32768 - 32668 = 100.
    return writing_ ? file_pos_ + static_cast<std::uint32_t>(end_) : file_pos_ - static_cast<std::uint32_t>(end_ - begin_);
}

std::uint32_t arc_stream::size() const {
    if (!file_) return 0;
    const std::uint32_t size = platform::file_size(file_);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

// Signed distances end at 2147483647, so a farther position takes two seeks: 3000000000 is reached
// as 2147483647 from the start, then 852516353 onward.
bool arc_stream::move_file_to(std::uint32_t position) {
    const std::uint32_t first = std::min(position, largest_jump);
    if (platform::file_seek(file_, static_cast<std::int32_t>(first), FILE_BEGIN) != first) return fail();
    if (position > first &&
        platform::file_seek(file_, static_cast<std::int32_t>(position - first), FILE_CURRENT) != position)
        return fail();
    file_pos_ = position;
    return true;
}

bool arc_stream::seek(std::uint32_t position) {
    if (!file_ || failed_) return fail();
    // Pending bytes belong at the old position, so they must go out before the move.
    if (writing_) return flush() && move_file_to(position);
    // Within the bytes still buffered, or just behind them: no file call.
    const std::uint32_t buffered_from = file_pos_ - static_cast<std::uint32_t>(end_);
    if (position >= buffered_from && position <= file_pos_) {
        begin_ = position - buffered_from;
        return true;
    }
    drop();
    return move_file_to(position);
}

bool arc_stream::skip(std::uint32_t distance) {
    if (!file_ || failed_) return fail();
    const std::uint32_t from = tell();
    if (distance > 0xFFFFFFFEu - from) return fail();  // beyond what 32 bits can reach
    return seek(from + distance);
}

bool arc_stream::seek_end() {
    if (!file_ || failed_) return fail();
    // Unflushed bytes could extend the file, so its end is known only after they are written.
    if (writing_ && !flush()) return false;
    drop();
    const std::uint32_t end = platform::file_seek(file_, 0, FILE_END);
    if (end == INVALID_SET_FILE_POINTER) return fail();
    file_pos_ = end;
    return true;
}

bool arc_stream::close_durably() {
    if (!file_) return close();
    const bool flushed = writing_ && !failed_ && flush() && platform::file_flush(file_);
    return close() && flushed;
}

bool arc_stream::close() {
    if (!file_) return !failed_;
    // A failed stream is not flushed, but its handle is still closed. failed_ outlives the close,
    // so calling close() again repeats the failure until open() clears it.
    const bool flushed = !writing_ || failed_ || flush();
    const bool closed = platform::file_close(file_);
    file_ = nullptr;
    drop();
    if (!closed) failed_ = true;
    return flushed && closed && !failed_;
}

}  // namespace velkor::detail
