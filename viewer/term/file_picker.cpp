/*
 * Holds the state of an open-file dialog and turns keys into an outcome: still open, file chosen
 * or cancelled. change_folder and set_filter end in read_folder, which rebuilds entries_ and puts
 * the selection back at the top. handle_key treats the keys common to the parts first and gives
 * the rest to the part with the focus; accept takes a path from the list or the name field, and
 * choose decides what it leads to. Paths are UTF-8 inside and are converted where Windows-1250
 * text comes in or goes out.
 */
#include "viewer/term/file_picker.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "viewer/term/term_text.h"

namespace velkor::term {
namespace fs = std::filesystem;
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names that differ only in ASCII case fall back to byte order, so "A.xml" comes before "a.xml"
// whatever order the folder is read in. Equal names give false, as std::sort requires.
bool less_ignoring_case(const std::string& a, const std::string& b) {
    const auto lowered = [](std::string s) {
        for (char& c : s) c = ascii_lower(c);
        return s;
    };
    const std::string x = lowered(a), y = lowered(b);
    return x != y ? x < y : a < b;
}

std::string joined(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).lexically_normal().string();
}

// Normalising "/home/docs/.." leaves "/home/", and parent_path() of that is "/home" again, so
// Backspace would not go up. The root keeps its slash.
std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // Iterative '*' matching with one backtrack point: linear enough for
    // file names and no recursion on hostile ones.
    std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // With "*ab" on "aab" the first 'a' matches, then 'b' fails on the second 'a'; the match
        // restarts after the star at n = 1 and succeeds.
        if (p < pattern.size() && (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and tries the rest of the pattern again
            // from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so the pattern must be too; stars left at its end match nothing.
    return p == pattern.size();
}

file_picker::file_picker(std::string title, std::vector<file_filter> filters, const std::string& last_path)
    : title_(std::move(title)), filters_(std::move(filters)) {
    if (title_.empty()) title_ = default_picker.title;
    // Must come before change_folder, because read_folder looks up filters_[filter_].
    if (filters_.empty()) filters_.assign(default_picker.filters.begin(), default_picker.filters.end());
    std::error_code error;
    const fs::path start = platform::ansi_to_utf8(last_path);
    const fs::path folder = fs::is_directory(start, error) ? start : start.parent_path();
    // A relative path, such as the empty one, goes to the root just as a folder that does not open
    // does.
    if (!folder.is_absolute() || !change_folder(folder.string())) change_folder("/");
    // A failed first attempt leaves its message behind, which the user did nothing to cause.
    status_.clear();
}

void file_picker::read_folder() {
    std::vector<entry> folders, files;
    std::error_code error;
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden, as a Linux user expects
        // Kept apart from the loop's error: an entry whose kind cannot be read is left out, and
        // the listing goes on.
        std::error_code kind_error;
        if (it->is_directory(kind_error))
            folders.push_back({name, true});
        else if (it->is_regular_file(kind_error) && matches_pattern(name, filters_[filter_].pattern))
            files.push_back({name, false});
    }
    const auto by_name = [](const entry& a, const entry& b) { return less_ignoring_case(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    entries_.clear();
    // directory_iterator does not report "..", so it is added by hand, ahead of the sorted
    // folders.
    if (folder_ != "/") entries_.push_back({"..", true});
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    selected_ = top_ = 0;
}

bool file_picker::change_folder(const std::string& folder) {
    std::error_code error;
    // Opened before anything is changed, so that a failure leaves the old folder and its entries
    // in place. Without skip_permission_denied a forbidden folder is an error here, where
    // read_folder would show it as empty.
    fs::directory_iterator probe(folder, error);
    if (error) {
        status_ = "A mappa nem nyitható meg."_w1250;
        return false;
    }
    folder_ = without_trailing_slash(fs::path(folder).lexically_normal().string());
    status_.clear();
    read_folder();
    return true;
}

void file_picker::set_filter(std::size_t index) {
    if (index >= filters_.size()) return;
    filter_ = index;
    read_folder();
}

void file_picker::select(std::size_t index) {
    // Also covers an empty list, where even index 0 is out of range.
    if (index >= entries_.size()) return;
    selected_ = index;
    // Picking a file in the list puts its name in the field, as the Windows
    // dialog does.
    if (!entries_[index].folder) name_.set_text(platform::utf8_to_ansi(entries_[index].name));
}

void file_picker::select_by_letter(char letter) {
    // The next entry after the selection whose name starts with the letter,
    // as a list box does; the name is UTF-8, the letter Windows-1250.
    const std::string wanted = platform::ansi_to_utf8(std::string_view(&letter, 1));
    const auto same = [](char a, char b) { return ascii_lower(a) == ascii_lower(b); };
    // Starts after the selection and ends on it: with 4 entries and entry 2 selected it tries 3,
    // 0, 1, 2. An accented letter is several UTF-8 bytes, hence the comparison of a whole prefix.
    for (std::size_t step = 1; step <= entries_.size(); ++step) {
        const std::size_t i = (selected_ + step) % entries_.size();
        const std::string& name = entries_[i].name;
        if (name.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), name.begin(), same)) {
            select(i);
            return;
        }
    }
}

std::size_t file_picker::first_shown(std::size_t height) {
    height = std::max<std::size_t>(height, 1);
    if (selected_ < top_) top_ = selected_;
    // Scrolls just far enough: with height 5, top 0 and entry 7 selected, top becomes 3 and rows 3
    // to 7 show.
    if (selected_ >= top_ + height) top_ = selected_ - height + 1;
    return top_;
}

void file_picker::set_focus(part target) {
    focus_ = target;
    if (target == part::name) name_.select_all();
}

file_picker::outcome file_picker::choose(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        change_folder(path);
        // Emptied so that the next Enter in the field acts on the list's selection and not on the
        // same folder name again.
        name_.set_text("");
        return outcome::open;
    }
    if (!fs::is_regular_file(path, error)) {
        status_ = "A fájl nem található."_w1250;
        return outcome::open;
    }
    result_ = platform::utf8_to_ansi(path);
    if (result_.size() >= picked_path_size) result_.clear();
    return result_.empty() ? outcome::cancelled : outcome::chosen;
}

file_picker::outcome file_picker::accept() {
    // The list's entry counts when the list has the focus or no name is typed. From the field or
    // the open button a typed name wins, even over a folder selected since.
    if ((focus_ == part::list || name_.text().empty()) && selected_ < entries_.size()) {
        const entry& e = entries_[selected_];
        if (e.folder) {
            change_folder(joined(folder_, e.name));
            return outcome::open;
        }
        return choose(joined(folder_, e.name));
    }
    // Only an empty list lets an empty name get this far.
    if (name_.text().empty()) return outcome::open;
    const std::string typed = platform::ansi_to_utf8(name_.text());
    return choose(typed.front() == '/' ? fs::path(typed).lexically_normal().string() : joined(folder_, typed));
}

file_picker::outcome file_picker::handle_key(const key_event& event) {
    // Must equal the number of values in part, whose order is the Tab order. Back-tab from list
    // gives (0 + 5 - 1) % 5 = 4, the cancel button.
    constexpr std::size_t parts = 5;
    const auto at = static_cast<std::size_t>(focus_);
    switch (event.code) {
    case key::escape: return outcome::cancelled;
    case key::tab: set_focus(part((at + 1) % parts)); return outcome::open;
    case key::back_tab: set_focus(part((at + parts - 1) % parts)); return outcome::open;
    case key::enter:
        if (focus_ == part::cancel_button) return outcome::cancelled;
        if (focus_ == part::filter) return outcome::open;
        return accept();
    default: break;
    }
    switch (focus_) {
    case part::list: {
        // On an empty list last is 0, which select() ignores.
        const std::size_t last = entries_.empty() ? 0 : entries_.size() - 1;
        const std::size_t page = 10;
        switch (event.code) {
        case key::up: select(selected_ > 0 ? selected_ - 1 : 0); break;
        case key::down: select(std::min(selected_ + 1, last)); break;
        case key::page_up: select(selected_ > page ? selected_ - page : 0); break;
        case key::page_down: select(std::min(selected_ + page, last)); break;
        case key::home: select(0); break;
        case key::end: select(last); break;
        case key::backspace:
            if (folder_ != "/") change_folder(fs::path(folder_).parent_path().string());
            break;
        case key::character: select_by_letter(event.ch); break;
        default: break;
        }
        return outcome::open;
    }
    case part::name: name_.handle_key(event); return outcome::open;
    case part::filter:
        if (event.code == key::up || event.code == key::left)
            set_filter(filter_ > 0 ? filter_ - 1 : filters_.size() - 1);
        if (event.code == key::down || event.code == key::right || (event.code == key::character && event.ch == ' '))
            set_filter((filter_ + 1) % filters_.size());
        return outcome::open;
    case part::open_button:
        if (event.code == key::character && event.ch == ' ') return accept();
        return outcome::open;
    case part::cancel_button:
        if (event.code == key::character && event.ch == ' ') return outcome::cancelled;
        return outcome::open;
    }
    // Each case above returns, so only a value outside the enum gets here.
    return outcome::open;
}

}  // namespace velkor::term
