// Helpers shared by the test suites of both builds.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace velkor::test {

// A fresh empty folder for one test, removed with its contents at the end.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file in the folder, as the library takes paths.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Whole-file helpers for fixtures (bytes as they are, no conversion).
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Bytes as hexadecimal pairs, for readable failure messages.
std::string hex(std::string_view bytes);

}  // namespace velkor::test
