#include "folders/dirs.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "archive/arc_command.h"
#include "fileio/files.h"
#include "platform/codepage.h"
#include "platform/file_constants.h"
#include "platform/file_ops.h"
#include "platform/shortcut.h"

namespace velkor {
namespace {

using platform::dir_search;

#ifdef _WIN32
constexpr char separator = '\\';
constexpr bool is_separator(char c) { return c == '\\'; }
#else
constexpr char separator = '/';
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }
#endif

bool is_dot_entry(const find_record& r) { return std::strcmp(r.name, ".") == 0 || std::strcmp(r.name, "..") == 0; }

bool is_normal_file(const find_record& r) {
    return (r.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

// A folder that the tree operations walk into: not "." or "..", nor any
// other name beginning with '.', nor a link, which could lead out of the tree.
bool is_walked_folder(const find_record& r) {
    return (r.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (r.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           r.name[0] != '.';
}

std::uint64_t size_of_record(const find_record& r) {
    return (std::uint64_t{r.size_high} << 32) | r.size_low;
}

// The pattern up to its last separator (without it); the empty text when
// the pattern has none.
std::string_view folder_of(std::string_view pattern) {
    std::size_t cut = pattern.size();
    while (cut > 0 && !is_separator(pattern[cut - 1])) --cut;
    return pattern.substr(0, cut == 0 ? 0 : cut - 1);
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += separator;
    path += name;
    return path;
}

std::string all_of(std::string_view folder) { return joined(folder, "*.*"); }

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether a path names its file from a root: "\\server", "C:\" on Windows;
// on POSIX a leading separator of either kind.
bool is_absolute(std::string_view path) {
    if (!path.empty() && is_separator(path[0])) return true;
#ifdef _WIN32
    return path.size() >= 3 && path[1] == ':' && is_separator(path[2]);
#else
    return false;
#endif
}

template <class Keep>
std::unique_ptr<find_record[]> listing(const char* pattern, int& count, Keep keep) {
    std::vector<find_record> found;
    for (dir_search s(pattern); s.found(); s.next())
        if (keep(s.entry())) found.push_back(s.entry());
    auto records = std::make_unique<find_record[]>(found.size() + 1);  // zeroed, so the last one is too
    if (!found.empty()) std::memcpy(records.get(), found.data(), found.size() * sizeof(find_record));
    count = static_cast<int>(found.size());
    return records;
}

bool is_image_name(const char* name) {
    std::string upper(name);
    platform::ansi_upper(upper.data());
    for (std::string_view suffix : {".JPG", ".JPEG", ".GIF", ".BMP"})
        if (ends_with(upper, suffix)) return true;
    return false;
}

char folder_buffer[256];

// One walk of copy_tree over a pattern: counting (copying false) adds up the
// sizes; copying copies or unpacks each file and reports the sum so far.
class tree_copy {
public:
    tree_copy(std::string_view source, std::string_view suffix, std::string_view target,
              platform::progress_target* progress)
        : source_(source), suffix_(suffix), target_(target), progress_(progress) {}

    std::uint64_t count() {
        copying_ = false;
        sum_ = 0;
        walk(all_of(source_));
        return sum_;
    }

    void copy(std::uint64_t total) {
        copying_ = true;
        total_ = total;
        sum_ = 0;
        walk(all_of(source_));
    }

private:
    void walk(const std::string& pattern) {
        const std::string_view folder = folder_of(pattern);
        for (dir_search s(pattern.c_str()); s.found(); s.next()) {
            const find_record& entry = s.entry();
            if (is_walked_folder(entry)) {
                walk(all_of(joined(folder, entry.name)));
                continue;
            }
            if (copying_) copy_entry(joined(folder, entry.name));
            sum_ += size_of_record(entry);
            if (copying_ && progress_) progress_->set_position(platform::percent_of(sum_, total_));
        }
    }

    void copy_entry(const std::string& source_path) {
        // The source path below the source folder begins with a separator.
        std::string target_path = target_ + source_path.substr(source_.size());
        dirs::make_path(target_path.c_str());
        if (!suffix_.empty() && ends_with(source_path, suffix_)) {
            target_path.resize(target_path.size() - suffix_.size());
            unpack(source_path, target_path);
        } else {
            platform::copy_file(source_path.c_str(), target_path.c_str());
        }
    }

    // Extracts the member named as target_path's last name from the packed
    // file into target_path's folder (the archiver extracts into the current
    // folder, which is restored afterwards).
    static void unpack(const std::string& packed, const std::string& target_path) {
        const std::string folder(folder_of(target_path));
        const std::string saved = platform::current_folder();
        // The packed file's path must still lead to it from the target folder.
        std::string archive = is_absolute(packed) ? packed : joined(saved, packed);
        if (!platform::set_current_folder(folder.empty() ? std::string(1, separator).c_str() : folder.c_str()))
            return;
        std::string program = "pack", command = "x",
                    member = target_path.substr(folder.size() + (folder.size() < target_path.size() ? 1 : 0));
        char* argv[] = {program.data(), command.data(), archive.data(), member.data(), nullptr};
        // The archiver's progress goes to the console, as from the command line.
        arc_command(4, argv);
        platform::set_current_folder(saved.c_str());
    }

    std::string source_, suffix_, target_;
    platform::progress_target* progress_;
    bool copying_ = false;
    std::uint64_t sum_ = 0, total_ = 0;
};

}  // namespace

int dirs::file_exists(const char* pattern) {
    for (dir_search s(pattern); s.found(); s.next())
        if (is_normal_file(s.entry())) return 1;
    return 0;
}

std::uint32_t dirs::size_of(const char* pattern) {
    for (dir_search s(pattern); s.found(); s.next())
        if (is_normal_file(s.entry())) return s.entry().size_low;
    return 0;
}

int dirs::copy_to(const char* source, const char* target) { return platform::copy_file(source, target); }
int dirs::move_to(const char* source, const char* target) { return platform::move_file(source, target); }
int dirs::erase(const char* path) { return platform::delete_file(path); }
int dirs::make_folder(const char* path) { return platform::create_folder(path); }
int dirs::remove_folder(const char* path) { return platform::remove_folder(path); }

int dirs::set_attributes(const char* path, std::uint32_t attributes) {
    return platform::set_attributes(path, attributes);
}

int dirs::set_volume_label(const char* root, const char* label) { return platform::set_volume_label(root, label); }

int dirs::count_entries(const char* pattern) {
    int count = 0;
    for (dir_search s(pattern); s.found(); s.next())
        if (!is_dot_entry(s.entry())) ++count;
    return count;
}

const char* dirs::current_folder() {
    std::string folder = platform::current_folder();
    if (!folder.empty() && !is_separator(folder.back())) folder += separator;
    if (folder.size() >= sizeof folder_buffer) folder.clear();
    std::memcpy(folder_buffer, folder.c_str(), folder.size() + 1);
    return folder_buffer;
}

const char* dirs::current_drive() {
    current_folder();
    for (char* p = folder_buffer; *p; ++p) {
        if (is_separator(*p)) {
            *p = '\0';
            break;
        }
    }
    return folder_buffer;
}

long double dirs::free_space() {
    platform::disk_space space{};
    if (!platform::disk_free_space(nullptr, space)) return 0;
    return static_cast<long double>(space.sectors_per_cluster) * space.bytes_per_sector * space.free_clusters;
}

std::unique_ptr<find_record[]> dirs::list_entries(const char* pattern, const char*, int& count) {
    return listing(pattern, count, [](const find_record&) { return true; });
}

std::unique_ptr<find_record[]> dirs::list_images(const char* pattern, const char*, int& count) {
    return listing(pattern, count, [](const find_record& r) { return is_image_name(r.name); });
}

int dirs::copy_tree(platform::progress_target* progress, const char* source, const char* suffix,
                    const char* target) {
    // An empty source would make the pattern of the drive's root: the whole
    // disk would be copied for a missing argument.
    if (!source || !*source) return 1;
    tree_copy walk(source, suffix ? suffix : "", target ? target : "", progress);
    const std::uint64_t total = walk.count();
    if (progress) {
        progress->set_range(0, 100);
        progress->set_position(0);
    }
    walk.copy(total);
    if (progress) progress->set_position(0);
    return 1;
}

int dirs::clear_tree(const char* pattern) {
    const std::string_view folder = folder_of(pattern ? pattern : "");
    dir_search s(pattern);
    for (; s.found(); s.next()) {
        const find_record& entry = s.entry();
        const std::string path = joined(folder, entry.name);
        if (is_walked_folder(entry)) {
            clear_tree(all_of(path).c_str());
            platform::remove_folder(path.c_str());
        } else if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The link goes, what it points to stays.
            if (!platform::remove_folder(path.c_str())) platform::delete_file(path.c_str());
        } else {
            platform::delete_file(path.c_str());
        }
    }
    return s.close();
}

int dirs::can_write(const char* folder) {
    const std::string probe = std::string(folder ? folder : "") + "\\zxycvbdfgdg.wertzzu";
    make_path(probe.c_str());
    int opened;
    {
        files file(probe.c_str(), 512);
        opened = file.open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS,
                           FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL);
    }  // closed here, before the delete
    platform::delete_file(probe.c_str());
    return opened ? 1 : 0;
}

const char* dirs::make_path(const char* path) {
    if (!path) return path;
    const std::string_view whole(path);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!is_separator(whole[i])) continue;
        const std::string prefix(whole.substr(0, i));
        if (count_entries(prefix.c_str()) == 0) platform::create_folder(prefix.c_str());
    }
    return path;
}

int dirs::make_shortcut(const char* target, const char* arguments, const char* working_folder,
                        const char* link_name, unsigned char folder_flag) {
    // With the folder flag the result is 1 or 0; otherwise a COM result, where
    // 0 is success, so the failures before the link is written get codes of
    // their own.
    const std::string desktop = platform::desktop_folder();
    if (desktop.empty()) return folder_flag ? 0 : platform::result_fail;
    const std::string link = joined(desktop, link_name ? link_name : "");
    std::string lower = link;
    platform::ansi_lower(lower.data());
    if (!ends_with(lower, ".lnk")) return folder_flag ? 0 : platform::result_invalid_arg;
    if (folder_flag) return platform::create_folder(link.c_str());
    return platform::make_shell_link(link.c_str(), target, arguments, working_folder);
}

}  // namespace velkor
