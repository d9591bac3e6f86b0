/*
 * Gives tests a folder of their own on the real disk and moves whole files in and out as raw
 * bytes. The folder lives exactly as long as its scratch_dir object, so paths taken from it are of
 * no use after that.
 */
#include "tests/support/test_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace velkor::test {

scratch_dir::scratch_dir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("velkor-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        // False means the name is already taken, so another is tried; other errors throw at once.
        // The destructor therefore deletes only a folder made here.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string scratch_dir::file(std::string_view name) const {
    return (path_ / std::filesystem::path(std::string(name))).string();
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string hex(std::string_view bytes) {
    std::string out;
    char pair[4];
    // Unsigned, since a negative char would print as FFFFFFF5 instead of F5.
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        out += pair;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace velkor::test
