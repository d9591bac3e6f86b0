// Directory search on POSIX with the Windows rules (see platform/dir_search.h).
// A search reads the whole folder at its start, so a folder that changes
// while it is being walked gives a consistent snapshot.
#include "platform/dir_search.h"

#include <dirent.h>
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
// the end may match the end of the name; a '*' before a '.' stops at the
// name's last '.'.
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

// Backtracking match of a translated expression; the expressions are short
// and every wildcard narrows the name, so this stays small in practice. The
// cost is bounded by the memo of (expression, name) positions.
class matcher {
public:
    matcher(std::string_view expr, std::string_view name)
        : expr_(expr), name_(name), last_dot_(name.rfind('.')),
          seen_((expr.size() + 1) * (name.size() + 1), false) {}

    bool run() { return at(0, 0); }

private:
    bool at(std::size_t e, std::size_t n) {
        if (e == expr_.size()) return n == name_.size();
        std::vector<bool>::reference seen = seen_[e * (name_.size() + 1) + n];
        if (seen) return false;  // this pair already failed
        seen = true;
        const bool end = n == name_.size();
        switch (expr_[e]) {
        case any_run:
            for (std::size_t k = n; k <= name_.size(); ++k)
                if (at(e + 1, k)) return true;
            return false;
        case dos_star: {
            // Up to the last '.', not beyond; anywhere when there is none.
            std::size_t limit = last_dot_ == std::string_view::npos ? name_.size() : last_dot_;
            limit = std::max(limit, n);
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

    std::string_view expr_, name_;
    std::size_t last_dot_;
    std::vector<bool> seen_;
};

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Fills a record from the file system's information; false when the entry
// cannot be looked at (it vanished).
bool describe(const std::string& native, std::string_view library, find_data& out) {
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0) return false;
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(native.c_str(), &st) != 0) {
        st.st_mode = S_IFREG | S_IWUSR;  // dangling: the link alone
        st.st_size = 0;
    }
    out = find_data{};
    const bool dir = S_ISDIR(st.st_mode);
    out.attributes = dir ? attr_directory : attr_archive;
    if (link) out.attributes |= attr_reparse_point;
    if (!dir && (st.st_mode & S_IWUSR) == 0) out.attributes |= attr_readonly;
    if (library.size() > 1 && library[0] == '.' && library != "..") out.attributes |= attr_hidden;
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

std::string upper(std::string_view name) {
    std::string s(name);
    ansi_upper(s.data());
    return s;
}

void list_folder(const std::string& folder_native, std::string_view pattern, bool root,
                 std::vector<find_data>& out) {
    DIR* dir = ::opendir(folder_native.empty() ? "." : folder_native.c_str());
    if (dir == nullptr) return;
    const std::string expr = translate(pattern);
    std::vector<find_data> dots, rest;
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view raw = d->d_name;
        const bool dot_entry = raw == "." || raw == "..";
        if (dot_entry && root) continue;
        const std::string name = library_name(raw);
        if (name.size() >= sizeof(find_data::name)) continue;  // Windows cannot show it either
        if (!matcher(expr, name).run()) continue;
        find_data record;
        std::string path = folder_native;
        if (!path.empty() && path.back() != '/') path += '/';
        path += raw;
        if (!describe(path, name, record)) continue;
        (dot_entry ? dots : rest).push_back(record);
    }
    ::closedir(dir);
    std::sort(dots.begin(), dots.end(),
              [](const find_data& a, const find_data& b) { return std::strlen(a.name) < std::strlen(b.name); });
    std::stable_sort(rest.begin(), rest.end(), [](const find_data& a, const find_data& b) {
        const std::string ua = upper(a.name), ub = upper(b.name);
        return ua != ub ? ua < ub : std::strcmp(a.name, b.name) < 0;
    });
    out = std::move(dots);
    out.insert(out.end(), rest.begin(), rest.end());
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
        if (describe(native_path(pattern), last, record)) out.push_back(record);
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
    state_ = std::make_unique<dir_search_state>();
    state_->entries = std::move(entries);
    next();
}

dir_search::~dir_search() = default;
dir_search::dir_search(dir_search&& other) noexcept
    : state_(std::move(other.state_)), entry_(other.entry_), found_(other.found_) {
    other.found_ = false;
}

dir_search& dir_search::operator=(dir_search&& other) noexcept {
    if (this != &other) {
        state_ = std::move(other.state_);
        entry_ = other.entry_;
        found_ = other.found_;
        other.found_ = false;
    }
    return *this;
}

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
