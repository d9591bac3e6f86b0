// A scratch folder for the fuzz targets that need files, made once per run
// and removed when the run ends, so that repeated runs leave nothing behind.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace scratch_detail {

inline std::vector<std::string>& made_folders() {
    static std::vector<std::string> folders;
    return folders;
}

inline void remove_made_folders() {
    std::error_code ignored;
    for (const std::string& folder : made_folders()) std::filesystem::remove_all(folder, ignored);
}

}  // namespace scratch_detail

// A new folder <temp>/<prefix>XXXXXX (TMPDIR or /tmp); the run stops when
// none can be made.
inline std::string make_scratch_folder(const char* prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string name = (base / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(name.data())) std::abort();
    if (scratch_detail::made_folders().empty()) std::atexit(scratch_detail::remove_made_folders);
    scratch_detail::made_folders().push_back(name);
    return name;
}
