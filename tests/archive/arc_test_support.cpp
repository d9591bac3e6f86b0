#include "tests/archive/arc_test_support.h"

#include <cstdio>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/block_encoder.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "platform/error_box.h"

namespace velkor::test {

namespace {

std::vector<std::string> boxes;

void capture(const char* caption, const char* text) { boxes.push_back(std::string(caption) + "|" + text); }

std::FILE* open(const std::filesystem::path& p, const char* mode) { return std::fopen(p.string().c_str(), mode); }

}  // namespace

arc_fixture::arc_fixture() : previous_dir_(std::filesystem::current_path()) {
    boxes.clear();
    platform::set_error_box_handler(capture);
    std::filesystem::current_path(dir_.path());
}

arc_fixture::~arc_fixture() {
    std::filesystem::current_path(previous_dir_);
    platform::set_error_box_handler(nullptr);
    arc_set_fixed_time(nullptr);
}

int arc_fixture::run(std::initializer_list<std::string> args) {
    std::vector<std::string> texts{"test"};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    return arc_command(static_cast<int>(texts.size()), argv.data());
}

std::vector<std::string> arc_fixture::errors() const { return boxes; }

void arc_fixture::errors_clear() { boxes.clear(); }

std::string arc_fixture::last_error() const {
    if (boxes.empty()) return "";
    const std::string& b = boxes.back();
    return b.substr(b.find('|') + 1);
}

packed_member compress_with(void (*compressor)(), const std::string& data) {
    scratch_dir dir;
    write_file(dir.path() / "in", data);
    crc16_make_table();
    arc.file = open(dir.path() / "in", "rb");
    arc.new_archive = open(dir.path() / "out", "wb");
    arc.compressed_size = arc.uncompressed_size = 0;
    arc.crc = 0xFFFF;
    incompressible = false;
    compressor();
    std::fclose(arc.file);
    std::fclose(arc.new_archive);
    arc.file = arc.new_archive = nullptr;
    return {read_file(dir.path() / "out"), incompressible, arc.crc, arc.uncompressed_size};
}

std::string compress_bytes(const std::string& data, bool* stored) {
    packed_member member = compress_with(compress_member, data);
    if (stored) *stored = member.stored;
    return std::move(member.stream);
}

std::string expand_bytes(const std::string& stream, std::uint32_t size, std::string* error) {
    scratch_dir dir;
    write_file(dir.path() / "in", stream);
    crc16_make_table();
    arc.archive = open(dir.path() / "in", "rb");
    arc.file = open(dir.path() / "out", "wb");
    arc.to_stdout = true;  // no progress dots
    arc.compressed_size = static_cast<std::uint32_t>(stream.size());
    arc.uncompressed_size = size;
    arc.crc = 0xFFFF;
    std::string message;
    try {
        expand_member();
    } catch (const arc_error& e) {
        message = e.message;
    }
    std::fclose(arc.archive);
    std::fclose(arc.file);
    arc.archive = arc.file = nullptr;
    arc.to_stdout = false;
    if (error) *error = message;
    return read_file(dir.path() / "out");
}

std::uint16_t crc16_of(const std::string& bytes) {
    crc16_make_table();
    return static_cast<std::uint16_t>(
        crc16_update(0xFFFF, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ^ 0xFFFF);
}

std::string member_bytes(const std::string& name, unsigned method, const std::string& data,
                         std::uint32_t uncompressed, std::uint16_t file_crc) {
    std::string body(arc_header_fixed, '\0');
    auto* b = reinterpret_cast<unsigned char*>(body.data());
    put16(b, method);
    put32(b + 8, static_cast<std::uint32_t>(data.size()));
    put32(b + 12, uncompressed);
    put16(b + 16, file_crc);
    body += name;
    std::string out(2, '\0');
    put16(reinterpret_cast<unsigned char*>(out.data()), static_cast<unsigned>(body.size()));
    out += body;
    std::string tail(4, '\0');
    put16(reinterpret_cast<unsigned char*>(tail.data()), crc16_of(body));
    return out + tail + data;
}

std::string random_bytes(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    std::uint32_t x = seed;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string text_bytes(std::size_t n) {
    static const char* words[] = {"archive ", "member ", "window ", "match ", "literal ", "block ", "code ",
                                  "length ", "tree ", "the ", "a ", "of ", "and ", "position ", "\n"};
    std::string s;
    std::uint32_t x = 7;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 15];
    }
    s.resize(n);
    return s;
}

}  // namespace velkor::test
