// Helpers of the archiver tests: running commands with captured error boxes,
// compressing and expanding byte strings through the module's own streams,
// and building archives by hand.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_messages.h"
#include "archive/compress.h"
#include "archive/member_io.h"
#include "tests/support/test_support.h"

namespace velkor::test {

// The archiver's internals under test.
using namespace velkor::detail;

// What a command told its user: notices as they came, "!" before those that
// leave something out, and the names it asked for, answered from a list
// (none left: the member is skipped). Usable from any thread.
class captured_messages final : public arc_messages {
public:
    void notice(const std::string& text, bool left_out) override;
    bool ask_new_name(const std::string& name, const std::string& reason, std::string& new_name) override;

    std::vector<std::string> notices() const;
    std::vector<std::string> questions() const;  // "name|reason"
    void answer_with(std::vector<std::string> names);
    void clear();
    // Waits until a notice containing `part` has come (true) or until
    // someone said the run is over (false).
    bool wait_for(const std::string& part);
    void say_over();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> notices_, questions_;
    std::deque<std::string> answers_;
    bool over_ = false;
};

// The error boxes shown since the fixture started, as "caption|text"
// (Windows-1250), with no box on the screen; the commands' messages are
// captured too.
class arc_fixture {
public:
    arc_fixture();
    ~arc_fixture();
    arc_fixture(const arc_fixture&) = delete;
    arc_fixture& operator=(const arc_fixture&) = delete;

    // Runs arc_command with argv = {"test", args...} in the scratch folder.
    int run(std::initializer_list<std::string> args, const arc_options& options = quiet());
    int run(const std::vector<std::string>& args, const arc_options& options = quiet());
    static arc_options quiet() { return {nullptr, 0, &messages()}; }
    // The messages of commands run with quiet() options.
    static captured_messages& messages();
    std::vector<std::string> notices() const { return messages().notices(); }
    std::vector<std::string> errors() const;
    void errors_clear();
    // The last error's message alone ("" when none).
    std::string last_error() const;
    const scratch_dir& dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    scratch_dir dir_;
    std::filesystem::path previous_dir_;
};

// Bytes put to a sink, kept in memory.
struct string_sink final : byte_sink {
    std::string bytes;
    void put(const unsigned char* p, std::size_t n) override { bytes.append(reinterpret_cast<const char*>(p), n); }
};

// What one member's compressor left behind: the stream, whether the encoder
// gave up (incompressible), the member's CRC and size.
struct packed_member {
    std::string stream;
    bool stored;
    std::uint16_t crc;
    std::uint32_t size;
};
// Runs a compressor (compressor::compress_member, or a reference one) over
// the bytes as over one member's file.
using compress_function = std::function<compression(member_input&, byte_sink&)>;
packed_member compress_with(const compress_function& compress, const std::string& data);
// Compresses the bytes as one member would be; `stored` tells whether the
// encoder gave up (incompressible).
std::string compress_bytes(const std::string& data, bool* stored = nullptr);
// Expands a member stream to `size` bytes; returns the bytes written and the
// error message raised ("" when none).
std::string expand_bytes(const std::string& stream, std::uint32_t size, std::string* error = nullptr);

// One member as the archive stores it: header size, body, check, empty
// extension list, data.
std::string member_bytes(const std::string& name, unsigned method, const std::string& data,
                         std::uint32_t uncompressed, std::uint16_t file_crc);
std::uint16_t crc16_of(const std::string& bytes);

// The time the tests stamp into headers (2026-12-20 10:15:30, no daylight
// saving), so that archives made at different times hold the same bytes.
const std::tm& fixed_stamp();

// Whether any temporary file (*.tmp), archive lock (*.lck) or backup of an
// archive rewritten in place (*.bak) lies in the folder.
bool temp_files_left(const std::filesystem::path& dir);

// Deterministic test inputs.
std::string random_bytes(std::size_t n, std::uint32_t seed);
std::string text_bytes(std::size_t n);

}  // namespace velkor::test
