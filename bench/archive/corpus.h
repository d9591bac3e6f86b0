// What the archive benchmarks share: the files of the machine that they
// gather their inputs from, files read and written whole, archives compared
// without the time stamps in their headers, and medians.
#pragma once
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace velkor::bench {

// The regular files under the folders that `wanted` takes, in name order.
inline std::vector<std::filesystem::path> files_of(const std::vector<std::string>& roots,
                                                   bool (*wanted)(const std::filesystem::path&)) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!fs::exists(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file(ec) && !it->is_symlink(ec) && wanted(it->path())) files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A kind of file that the machine has: its name, the folders it is found
// under, the test that picks it, and how many files of it a corpus of
// separate files takes.
struct file_kind {
    const char* name;
    std::vector<std::string> roots;
    bool (*wanted)(const std::filesystem::path&);
    std::size_t count;
};

// `count` files of each kind between 16 KiB and 4 MiB, spread evenly over
// the files the machine has, copied into `folder`; their names there.
inline std::vector<std::string> copy_spread_files(const std::filesystem::path& folder,
                                                  const std::vector<file_kind>& kinds) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (const file_kind& k : kinds) {
        std::vector<fs::path> fitting;
        for (const fs::path& f : files_of(k.roots, k.wanted)) {
            std::error_code ec;
            const auto size = fs::file_size(f, ec);
            if (!ec && size >= (16u << 10) && size <= (4u << 20)) fitting.push_back(f);
        }
        const std::size_t take = std::min(k.count, fitting.size());
        for (std::size_t i = 0; i < take; ++i) {
            const std::string name = std::string(k.name) + "-" + std::to_string(i);
            fs::copy_file(fitting[i * fitting.size() / take], folder / name, fs::copy_options::overwrite_existing);
            names.push_back(name);
        }
    }
    return names;
}

// Appends whole files under the folders, in name order, until `size` bytes
// (repeating what there is when the machine has fewer).
inline std::string gather(const std::vector<std::string>& roots, bool (*wanted)(const std::filesystem::path&),
                          std::size_t size) {
    std::string data;
    for (const auto& f : files_of(roots, wanted)) {
        std::ifstream in(f, std::ios::binary);
        data.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.size() >= size) break;
    }
    const std::string once = data.empty() ? std::string("no data\n") : data;
    while (data.size() < size) data += once;
    data.resize(size);
    return data;
}

// The median of the runs' times (0 for none).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline void write(const std::filesystem::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The archive less each header's time stamp and header check, which differ
// between two runs.
inline std::string without_time(std::string a) {
    std::size_t at = 0;
    auto word = [&a](std::size_t i) {
        return i + 1 < a.size() ? static_cast<std::size_t>(static_cast<unsigned char>(a[i]) |
                                                            static_cast<unsigned char>(a[i + 1]) << 8)
                                : 0;
    };
    while (at + 2 <= a.size()) {
        const std::size_t size = word(at);
        const std::size_t body = at + 2;
        if (size < 18 || body + size + 2 > a.size()) break;
        for (std::size_t i = body + 2; i < body + 8; ++i) a[i] = 0;
        a[body + size] = a[body + size + 1] = 0;
        std::size_t data = body + size + 2;
        for (std::size_t skip; (skip = word(data)) != 0;) data += 2 + skip + 2;
        data += 2;
        const std::size_t packed = static_cast<unsigned char>(a[body + 8]) |
                                   static_cast<unsigned char>(a[body + 9]) << 8 |
                                   static_cast<std::size_t>(static_cast<unsigned char>(a[body + 10])) << 16 |
                                   static_cast<std::size_t>(static_cast<unsigned char>(a[body + 11])) << 24;
        at = data + packed;
    }
    return a;
}

}  // namespace velkor::bench
