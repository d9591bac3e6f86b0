// Progress of long operations (a folder tree copy): a range and a position,
// the two things a Windows progress-bar control is told.
//
// On Windows a progress_bar is a real progress-bar control (PROGRESS_CLASS):
// either a control of the caller's own dialog, or a small window of its own.
// On POSIX it is an object that keeps the range and the position and tells an
// observer of each change, so that a command-line program can draw it (see
// bar_text). The same calls work on both builds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace velkor::platform {

// A window handle (an HWND on Windows).
using window_handle = void*;

// What an operation reports its progress to.
class progress_target {
public:
    virtual ~progress_target() = default;
    // PBM_SETRANGE: the positions run from low to high.
    virtual void set_range(int low, int high) = 0;
    // PBM_SETPOS: the new position; outside the range it is clamped to it.
    virtual void set_position(int position) = 0;
};

// done out of total as a whole percentage, rounded down, between 0 and 100:
// a total of 0 means that nothing was there to do, which is all done (100);
// done beyond the total (files that grew meanwhile) gives 100. Never
// overflows.
int percent_of(std::uint64_t done, std::uint64_t total);

// Whether a progress bar's own window is shown (hidden ones serve tests and
// callers that show it later through window()).
enum class bar_window { shown, hidden };

class progress_bar : public progress_target {
public:
    using observer = std::function<void(const progress_bar&)>;

    // On Windows: makes its own window, a progress-bar control of range
    // 0..100 at position 0 (valid() tells whether that worked). On POSIX: a
    // bar of that range and position.
    explicit progress_bar(bar_window how = bar_window::shown);
    // Reports to a progress-bar control the caller owns (Windows); the control
    // is not destroyed with this object. On POSIX there is no window: the
    // handle is only kept and the bar works as the default one does.
    explicit progress_bar(window_handle control);
    ~progress_bar() override;
    progress_bar(const progress_bar&) = delete;
    progress_bar& operator=(const progress_bar&) = delete;

    void set_range(int low, int high) override;
    void set_position(int position) override;

    // Read back from the control on Windows (PBM_GETPOS, PBM_GETRANGE).
    int position() const;
    int low() const;
    int high() const;

    // The control's window; null on POSIX, and on Windows when making the
    // own window failed.
    window_handle window() const { return window_; }
    bool valid() const;

    // Called after every change of range or position (never during it).
    void on_change(observer callback) { observer_ = std::move(callback); }

    // The bar drawn in text for a terminal, `width` cells between brackets
    // and the percentage after them: "[#####     ]  50%". A range of no width
    // draws as full.
    std::string bar_text(int width) const;

private:
    void changed() const;

    window_handle window_ = nullptr;
    bool owns_window_ = false;
    int low_ = 0, high_ = 100, position_ = 0;  // POSIX only
    observer observer_;
};

}  // namespace velkor::platform
