/*
 * Draws one progress line for the current member and redraws it in place as steps come in. begin,
 * step and end move the figures under one mutex, while break_line closes an open line so that a
 * message can follow. Without a terminal on standard error a silent object takes the steps
 * instead.
 */
#include "archive/arc_progress.h"

#include <algorithm>
#include <cstdio>

#include "archive/arc_messages.h"
#include "archive/line_progress.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/terminal.h"

namespace velkor {

using namespace detail;

namespace {

constexpr std::uint64_t step_bytes = 4096;

std::string amount(std::uint64_t bytes) {
    char text[32];
    const double n = static_cast<double>(bytes);
    if (bytes < 1024) std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KiB", n / 1024);
    else if (bytes < 1024 * 1024 * 1024) std::snprintf(text, sizeof text, "%.1f MiB", n / (1024 * 1024));
    else std::snprintf(text, sizeof text, "%.2f GiB", n / (1024.0 * 1024 * 1024));
    return text;
}

class silent final : public arc_progress {
public:
    void step() override {}
};

void write_to_stderr(const std::string& utf8) {
    std::fflush(stdout);
    platform::write_text(stderr, utf8);
}

// Never destroyed: a command may still run on another thread at exit.
line_progress* console_line() {
    // The terminal is looked for once, at the first call, and a null result is remembered too.
    static line_progress* const line =
        platform::standard_error_is_terminal() ? new line_progress(write_to_stderr, std::chrono::steady_clock::now)
                                               : nullptr;
    return line;
}

}  // namespace

std::string line_progress::line_text(const std::string& name, std::uint64_t done, std::uint64_t size) {
    const std::string figures = "  " + amount(std::min(done, size)) + " / " + amount(size) + "  " +
                                std::to_string(platform::percent_of(done, size)) + "%";
    std::string shown = shown_name(name);  // one byte per character
    const std::size_t room = width > figures.size() ? width - figures.size() : 0;
    if (shown.size() > room) {
        // A long name loses its middle, keeping its start and its extension: a room of 20 leaves 8
        // characters, three dots and 9 more. This is measured before the conversion to UTF-8,
        // while a byte is still a character.
        const std::size_t head = room > 3 ? (room - 3) / 2 : 0;
        const std::size_t tail = room > 3 ? room - 3 - head : 0;
        shown = shown.substr(0, head) + "..." + shown.substr(shown.size() - tail);
    }
    return platform::ansi_to_utf8(shown + figures);
}

void line_progress::begin(const std::string& name, std::uint64_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    active_ = true;
    name_ = name;
    size_ = size;
    done_ = 0;
    // Nothing is drawn yet; a member done within the interval shows only its final line.
    last_ = now_();
}

void line_progress::step() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) return;
    // The last step may stand for fewer bytes, hence the cap: a file of 5000 bytes goes to 4096,
    // then 5000.
    done_ = std::min(done_ + step_bytes, size_);
    if (now_() - last_ >= interval) draw(false);
}

void line_progress::end() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) return;
    draw(true);
    active_ = false;
}

void line_progress::break_line() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    write_("\n");
    // The member stays active, so its next draw starts on the fresh line with nothing to cover.
    open_ = false;
    drawn_length_ = 0;
}

// "\r" and the line, with spaces over what is left of a longer line before.
void line_progress::draw(bool last) {
    // Runs with the mutex held by step or end, so the write function must not call back into this
    // object.
    const std::string text = line_text(name_, done_, size_);
    std::size_t length = 0;
    // Counts characters by passing over UTF-8 continuation bytes: á has two bytes but takes one
    // column.
    for (const char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    const std::size_t pad = drawn_length_ > length ? drawn_length_ - length : 0;
    write_("\r" + text + std::string(pad, ' ') + (last ? "\n" : ""));
    open_ = !last;
    drawn_length_ = last ? 0 : length;
    last_ = now_();
}

arc_progress& console_progress() {
    static silent none;
    if (line_progress* const line = console_line()) return *line;
    return none;
}

void end_progress_line() {
    if (line_progress* const line = console_line()) line->break_line();
}

}  // namespace velkor
