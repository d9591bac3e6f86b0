#include "archive/segment_compress.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

#include "archive/arc_progress.h"
#include "archive/member_io.h"
#include "archive/segment_pool.h"

namespace velkor::detail {

namespace {

constexpr std::size_t segment_size = 256 * 1024;
constexpr std::size_t text_padding = 8;

// Puts the segments' bit streams one after the other: a segment's first bit
// follows the last bit of the one before, wherever in a byte that fell.
class stream_joiner {
public:
    explicit stream_joiner(byte_sink& out) : out_(out) {}

    void add(const std::vector<unsigned char>& bytes, block_encoder::tail tail) {
        const int shift = count_;
        if (shift == 0) {
            flush();
            out_.put(bytes.data(), bytes.size());
            size_ += bytes.size();
        } else {
            carry_ = shifted(bytes, shift);
        }
        carry_ = static_cast<unsigned char>(carry_ | tail.bits >> shift);
        count_ = shift + tail.count;
        if (count_ >= 8) {
            put(carry_);
            carry_ = static_cast<unsigned char>((tail.bits << (8 - shift)) & 0xFFu);
            count_ -= 8;
        }
    }

    // Completes the last byte with zero bits.
    void finish() {
        if (count_ > 0) put(carry_);
        count_ = 0;
        flush();
    }

    std::uint64_t size() const { return size_; }

private:
    // Puts the bytes moved `shift` bits on, behind the pending bits, eight
    // at a time; returns the bits left over, left-aligned.
    unsigned char shifted(const std::vector<unsigned char>& bytes, int shift) {
        std::uint64_t carry = static_cast<std::uint64_t>(carry_) << 56;
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            for (int k = 0; k < 8; ++k) word = word << 8 | bytes[i + static_cast<std::size_t>(k)];
            const std::uint64_t out = carry | word >> shift;
            carry = word << (64 - shift);
            if (length_ + 8 > sizeof buffer_) flush();
            for (int k = 0; k < 8; ++k) buffer_[length_++] = static_cast<unsigned char>(out >> (56 - 8 * k));
            size_ += 8;
        }
        unsigned carry_byte = static_cast<unsigned>(carry >> 56);
        for (; i < bytes.size(); ++i) {
            put(static_cast<unsigned char>(carry_byte | bytes[i] >> shift));
            carry_byte = (bytes[i] << (8 - shift)) & 0xFFu;
        }
        return static_cast<unsigned char>(carry_byte);
    }

    void put(unsigned char byte) {
        buffer_[length_++] = byte;
        ++size_;
        if (length_ == sizeof buffer_) flush();
    }
    void flush() {
        if (length_ > 0) out_.put(buffer_, length_);
        length_ = 0;
    }

    byte_sink& out_;
    unsigned char carry_ = 0;  // the pending bits, left-aligned
    int count_ = 0;
    std::uint64_t size_ = 0;  // bytes of the stream, put or buffered
    unsigned char buffer_[65536];
    std::size_t length_ = 0;
};

// The next segment of the file behind `history`, or null at its end.
std::shared_ptr<segment_job> read_segment(int level, member_input& input, std::vector<unsigned char>& history,
                                          bool& at_end) {
    auto job = std::make_shared<segment_job>();
    job->level = level;
    job->start = static_cast<int>(history.size());
    job->text.assign(history.size() + segment_size + text_padding, 0);
    std::copy(history.begin(), history.end(), job->text.begin());
    // The segment's CRC is taken on its thread, and joins the member's here.
    const std::size_t n = input.read_apart(job->text.data() + job->start, segment_size);
    at_end = n < segment_size;
    if (n == 0) return nullptr;
    job->end = job->start + static_cast<int>(n);
    job->text.resize(static_cast<std::size_t>(job->end) + text_padding);
    const std::size_t kept = std::min<std::size_t>(arc_window, static_cast<std::size_t>(job->end));
    history.assign(job->text.begin() + (job->end - static_cast<int>(kept)), job->text.begin() + job->end);
    return job;
}

}  // namespace

compression compress_in_segments(int level, segment_pool* pool, segment_coder* own, member_input& input,
                                 byte_sink& out, arc_progress* progress) {
    std::optional<segment_pool::member> counted;
    if (pool) counted.emplace(*pool);
    std::deque<std::shared_ptr<segment_job>> flight;
    std::vector<unsigned char> history;
    bool at_end = false;
    stream_joiner stream(out);
    std::uint64_t coded = 0, stepped = 0;  // input bytes joined, and shown
    for (;;) {
        while (!at_end && (flight.empty() || (pool && flight.size() < counted->room()))) {
            std::shared_ptr<segment_job> job = read_segment(level, input, history, at_end);
            if (!job) break;
            if (pool) pool->submit(job);
            else own->run(*job);
            flight.push_back(std::move(job));
        }
        if (flight.empty()) break;
        const std::shared_ptr<segment_job> job = std::move(flight.front());
        flight.pop_front();
        if (pool) {
            pool->wait(*job);
            if (job->error) std::rethrow_exception(job->error);
        }
        // Nothing goes out that would bring the stream, with the byte its
        // last bits may still take, to the size of the input: the member is
        // then stored over it, and must cover all it wrote.
        const auto length = static_cast<std::uint32_t>(job->end - job->start);
        input.add_crc(job->crc, length);
        coded += length;
        if (stream.size() + job->bytes.size() + 1 >= coded) return {true, 0};
        stream.add(job->bytes, job->tail);
        for (; progress && stepped < coded; stepped += arc_window) progress->step();
    }
    stream.finish();
    return {coded == 0, static_cast<std::uint32_t>(stream.size())};
}

}  // namespace velkor::detail
