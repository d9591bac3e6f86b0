#include "dbase/memo_name.h"

#include "platform/codepage.h"
#include "platform/dir_search.h"

namespace velkor::detail {
namespace {

std::string upper(std::string text) {
    platform::ansi_upper(text.data());
    return text;
}

bool is_file(const platform::find_data& entry) { return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0; }

}  // namespace

std::string memo_path_of(const std::string& table_path) {
    std::string memo = table_path;
    if (!memo.empty()) {
        const char last = memo.back();
        memo.back() = last >= 'a' && last <= 'z' ? 't' : 'T';
    }
    return memo;
}

std::string existing_in_any_case(const std::string& path) {
    if (path.empty()) return path;
    if (platform::dir_search exact(path.c_str()); exact.found()) return path;
    const std::size_t cut = path.find_last_of("\\/");
    const std::size_t name_start = cut == std::string::npos ? 0 : cut + 1;
    const std::string name = upper(path.substr(name_start));
    if (name.empty()) return path;
    // A pattern matches without regard to letter case: with its last
    // character a wildcard, the name lists its other-case forms (and a few
    // near names, which the comparison leaves out).
    std::string pattern = path;
    pattern.back() = '?';
    for (platform::dir_search s(pattern.c_str()); s.found(); s.next())
        if (is_file(s.entry()) && upper(s.entry().name) == name) return path.substr(0, name_start) + s.entry().name;
    return path;
}

}  // namespace velkor::detail
