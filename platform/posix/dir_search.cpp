// Directory search on POSIX with the Windows rules (see platform/dir_search.h).
// A search reads the whole folder at its start, so a folder that changes
// while it is being walked gives a consistent snapshot.
#include "platform/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/native_path.h"

namespace velkor::platform {

struct dir_search_state {
    std::vector<find_data> entries;
    std::size_t next = 0;
};

namespace {

// The wildcards after the translation Windows makes before matching: '?'
// may match nothing at a '.' or at the end; a '.' before a wildcard or at
// the end may match the end of the name; a '*' before a '.' takes any
// character but the name's last '.'.
enum : char {
    dos_qm = 1,
    dos_dot = 2,
    dos_star = 3,
    any_run = 4,
};

std::string translate(std::string_view pattern) {
    if (pattern == "*.*") return std::string(1, any_run);
    std::string expr;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char after = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '?')
            expr += dos_qm;
        else if (c == '.' && (after == '?' || after == '*' || after == '\0'))
            expr += dos_dot;
        else if (c == '*')
            expr += after == '.' ? dos_star : any_run;
        else
            expr += c;
    }
    return expr;
}

unsigned char fold(unsigned char c) {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 1; b < 256; ++b) {
            char one[2] = {static_cast<char>(b), 0};
            ansi_upper(one);
            t[b] = static_cast<unsigned char>(one[0]);
        }
        return t;
    }();
    return table[c];
}

// Backtracking match of a translated expression. The memo of failed
// (expression, name) positions bounds the work by their product, whatever
// the pattern; one matcher serves every name of a folder.
class matcher {
public:
    explicit matcher(std::string expr) : expr_(std::move(expr)) {}

    bool matches(std::string_view name) {
        name_ = name;
        last_dot_ = name.rfind('.');
        failed_.assign((expr_.size() + 1) * (name.size() + 1), 0);
        return at(0, 0);
    }

private:
    bool at(std::size_t e, std::size_t n) {
        if (e == expr_.size()) return n == name_.size();
        unsigned char& failed = failed_[e * (name_.size() + 1) + n];
        if (failed) return false;
        failed = 1;  // until shown otherwise; a success ends the whole match
        const bool end = n == name_.size();
        switch (expr_[e]) {
        case any_run:
            for (std::size_t k = n; k <= name_.size(); ++k)
                if (at(e + 1, k)) return true;
            return false;
        case dos_star: {
            // Never over the last '.': up to it from before it, to the end
            // from after it (or when there is none).
            const bool before_last_dot = last_dot_ != std::string_view::npos && n <= last_dot_;
            const std::size_t limit = before_last_dot ? last_dot_ : name_.size();
            for (std::size_t k = n; k <= limit; ++k)
                if (at(e + 1, k)) return true;
            return false;
        }
        case dos_qm:
            if (end || name_[n] == '.') return at(e + 1, n);
            return at(e + 1, n + 1);
        case dos_dot:
            if (end) return at(e + 1, n);
            return name_[n] == '.' && at(e + 1, n + 1);
        default:
            return !end && fold(static_cast<unsigned char>(name_[n])) ==
                               fold(static_cast<unsigned char>(expr_[e])) &&
                   at(e + 1, n + 1);
        }
    }

    std::string expr_;
    std::string_view name_;
    std::size_t last_dot_ = 0;
    std::vector<unsigned char> failed_;
};

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Fills a record from the file system's information about `native`, taken
// relative to the folder `at` (AT_FDCWD: the current folder); false when the
// entry cannot be looked at (it vanished).
bool describe(int at, const char* native, std::string_view library, find_data& out) {
    struct stat st {};
    if (::fstatat(at, native, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::fstatat(at, native, &st, 0) != 0) {
        st.st_mode = S_IFREG | S_IWUSR;  // dangling: the link alone
        st.st_size = 0;
    }
    out = find_data{};
    const bool dir = S_ISDIR(st.st_mode);
    out.attributes = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (link) out.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (!dir && (st.st_mode & S_IWUSR) == 0) out.attributes |= FILE_ATTRIBUTE_READONLY;
    if (library.size() > 1 && library[0] == '.' && library != "..") out.attributes |= FILE_ATTRIBUTE_HIDDEN;
    out.created = to_file_time(st.st_ctim);
    out.accessed = to_file_time(st.st_atim);
    out.written = to_file_time(st.st_mtim);
    const auto size = dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    out.size_low = static_cast<std::uint32_t>(size);
    out.size_high = static_cast<std::uint32_t>(size >> 32);
    const std::size_t n = std::min(library.size(), sizeof out.name - 1);
    std::memcpy(out.name, library.data(), n);
    return true;
}

// A file system name in the library's form; ASCII names, the usual case,
// need no conversion.
std::string name_of(std::string_view raw) {
    for (unsigned char c : raw)
        if (c >= 0x80) return library_name(raw);
    return std::string(raw);
}

void list_folder(const std::string& folder_native, std::string_view pattern, bool root,
                 std::vector<find_data>& out) {
    DIR* dir = ::opendir(folder_native.empty() ? "." : folder_native.c_str());
    if (dir == nullptr) return;
    matcher match(translate(pattern));
    std::vector<find_data> dots, rest;
    std::vector<std::string> keys;  // rest's names upper-cased, for sorting
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view raw = d->d_name;
        const bool dot_entry = raw == "." || raw == "..";
        if (dot_entry && root) continue;
        std::string name = name_of(raw);
        if (name.size() >= sizeof(find_data::name)) continue;  // Windows cannot show it either
        if (!match.matches(name)) continue;
        find_data record;
        if (!describe(::dirfd(dir), d->d_name, name, record)) continue;
        if (dot_entry) {
            dots.push_back(record);
        } else {
            rest.push_back(record);
            ansi_upper(name.data());
            keys.push_back(std::move(name));
        }
    }
    ::closedir(dir);
    if (dots.size() == 2 && std::strcmp(dots[0].name, "..") == 0) std::swap(dots[0], dots[1]);
    std::vector<std::size_t> order(rest.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : std::strcmp(rest[a].name, rest[b].name) < 0;
    });
    out = std::move(dots);
    out.reserve(out.size() + rest.size());
    for (std::size_t i : order) out.push_back(rest[i]);
}

std::vector<find_data> search(std::string_view pattern) {
    std::vector<find_data> out;
    std::size_t cut = pattern.size();
    while (cut > 0 && !is_separator(pattern[cut - 1])) --cut;
    const std::string_view folder = pattern.substr(0, cut);
    const std::string_view last = pattern.substr(cut);
    if (last.empty()) return out;
    if (!has_wildcards(last)) {
        find_data record;
        if (describe(AT_FDCWD, native_path(pattern).c_str(), last, record)) out.push_back(record);
        return out;
    }
    std::string folder_native = native_path(folder);
    // "a/b/" names the folder "a/b"; a run of separators alone is the root.
    const bool root = !folder_native.empty() &&
                      folder_native.find_first_not_of('/') == std::string::npos;
    while (folder_native.size() > 1 && folder_native.back() == '/') folder_native.pop_back();
    list_folder(folder_native, last, root, out);
    return out;
}

}  // namespace

dir_search::dir_search(const char* pattern) {
    auto entries = search(pattern ? std::string_view(pattern) : std::string_view());
    if (entries.empty()) return;
    state_.reset(new dir_search_state{std::move(entries), 0});
    next();
}

void dir_search::state_deleter::operator()(dir_search_state* state) const { delete state; }

bool dir_search::next() {
    found_ = state_ && state_->next < state_->entries.size();
    if (found_) entry_ = state_->entries[state_->next++];
    return found_;
}

bool dir_search::close() {
    found_ = false;
    const bool was_open = state_ != nullptr;
    state_.reset();
    return was_open;
}

}  // namespace velkor::platform
