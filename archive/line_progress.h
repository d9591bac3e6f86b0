// The progress line of console_progress, apart from the terminal it is
// drawn on, so that its drawing can be watched: what it writes and when
// (the clock) are given to it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "archive/arc_progress.h"

namespace velkor::detail {

class line_progress final : public arc_progress {
public:
    using clock = std::function<std::chrono::steady_clock::time_point()>;
    using writer = std::function<void(const std::string& utf8)>;

    // The longest line drawn, so that it fits an 80-column terminal and "\r"
    // finds its start; a longer name is cut in the middle.
    static constexpr std::size_t width = 79;
    // The least time between two drawings of a member's line.
    static constexpr std::chrono::milliseconds interval{250};

    line_progress(writer write, clock now) : write_(std::move(write)), now_(std::move(now)) {}

    // A member's line is first drawn when `interval` has passed since it
    // began, then again each `interval` at most, and once more, whole, at
    // its end, followed by a line feed: a member done at once takes one
    // write.
    void begin(const std::string& name, std::uint64_t size) override;
    void step() override;
    void end() override;
    // Ends the line being drawn; the member's next drawing starts a new one.
    void break_line();

    // "name  1.5 MiB / 3.0 MiB  50%": the line of a member (Windows-1250
    // name) `done` bytes into `size`, in UTF-8, at most `width` characters.
    static std::string line_text(const std::string& name, std::uint64_t done, std::uint64_t size);

private:
    void draw(bool last);

    writer write_;
    clock now_;
    std::mutex mutex_;
    bool active_ = false;  // between begin and end
    bool open_ = false;    // a line is drawn and not ended
    std::string name_;
    std::uint64_t size_ = 0, done_ = 0;
    std::chrono::steady_clock::time_point last_{};
    std::size_t drawn_length_ = 0;  // characters of the line drawn last
};

}  // namespace velkor::detail
