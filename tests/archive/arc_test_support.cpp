/*
 * Runs archiver commands inside the test process, collects what they report, and packs, unpacks or
 * builds members from byte strings. A fixture moves the process into its scratch folder and hooks
 * the error box handler; commands then report into the box list and the shared captured_messages,
 * which tests read back. The current folder, the handler and both collections belong to the whole
 * process, so only one fixture can be alive at a time.
 */
#include "tests/archive/arc_test_support.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "archive/testing.h"
#include "platform/error_box.h"

namespace velkor::test {

namespace {

// capture is a plain function with no object to hold state, so the boxes live here, shared by
// whichever fixture is alive.
std::mutex boxes_mutex;
std::vector<std::string> boxes;

void capture(const char* caption, const char* text) {
    const std::lock_guard<std::mutex> lock(boxes_mutex);
    boxes.push_back(std::string(caption) + "|" + text);
}

}  // namespace

void captured_messages::notice(const std::string& text, bool left_out) {
    {
        // The lock ends with this block, before notify_all, so a thread woken in wait_for need not
        // block on it again.
        const std::lock_guard<std::mutex> lock(mutex_);
        notices_.push_back((left_out ? "!" : "") + text);
    }
    changed_.notify_all();
}

bool captured_messages::ask_new_name(const std::string& name, const std::string& reason, std::string& new_name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The question is recorded even when no answer is left; new_name is then untouched.
    questions_.push_back(name + "|" + reason);
    if (answers_.empty()) return false;
    new_name = answers_.front();
    answers_.pop_front();
    return true;
}

std::vector<std::string> captured_messages::notices() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
}

std::vector<std::string> captured_messages::questions() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return questions_;
}

void captured_messages::answer_with(std::vector<std::string> names) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answers_.assign(names.begin(), names.end());
}

void captured_messages::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    notices_.clear();
    questions_.clear();
    answers_.clear();
    over_ = false;
}

// Each round searches all notices since the last clear(), so one that came before the call counts
// too. They are searched before over_ is looked at: a notice followed by say_over() still gives
// true.
bool captured_messages::wait_for(const std::string& part) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        for (const std::string& n : notices_)
            if (n.find(part) != std::string::npos) return true;
        if (over_) return false;
        changed_.wait(lock);
    }
}

void captured_messages::say_over() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        over_ = true;
    }
    changed_.notify_all();
}

captured_messages& arc_fixture::messages() {
    static captured_messages captured;
    return captured;
}

arc_fixture::arc_fixture() : previous_dir_(std::filesystem::current_path()) {
    boxes.clear();
    messages().clear();
    platform::set_error_box_handler(capture);
    std::filesystem::current_path(dir_.path());
}

arc_fixture::~arc_fixture() {
    // Members are destroyed after this body, so the process has left the scratch folder when dir_
    // goes; Windows cannot remove a process's current folder.
    std::filesystem::current_path(previous_dir_);
    platform::set_error_box_handler(nullptr);
    arc_set_fixed_time(nullptr);
}

int arc_fixture::run(std::initializer_list<std::string> args, const arc_options& options) {
    return run(std::vector<std::string>(args), options);
}

int arc_fixture::run(const std::vector<std::string>& args, const arc_options& options) {
    std::vector<std::string> texts{"test"};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once texts is complete, since growing it could move the strings. The
    // closing null is not counted: {"a", "a.arc"} gives an argc of 3 and four entries in argv.
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    return arc_command(static_cast<int>(texts.size()), argv.data(), options);
}

std::vector<std::string> arc_fixture::errors() const {
    const std::lock_guard<std::mutex> lock(boxes_mutex);
    return boxes;
}

void arc_fixture::errors_clear() {
    const std::lock_guard<std::mutex> lock(boxes_mutex);
    boxes.clear();
}

std::string arc_fixture::last_error() const {
    const std::lock_guard<std::mutex> lock(boxes_mutex);
    if (boxes.empty()) return "";
    const std::string& b = boxes.back();
    // Cuts at the first bar, so a bar in the text survives: "c|x|y" gives "x|y".
    return b.substr(b.find('|') + 1);
}

packed_member compress_with(const compress_function& compress, const std::string& data) {
    scratch_dir dir;
    write_file(dir.path() / "in", data);
    arc_stream file;
    if (!file.open(dir.file("in").c_str(), arc_stream::access::read)) throw std::runtime_error("cannot open the input");
    member_input input(file);
    string_sink out;
    const compression result = compress(input, out);
    return {out.bytes, result.incompressible, input.crc(), input.size()};
}

std::string compress_bytes(const std::string& data, bool* stored) {
    compressor packer;
    packed_member member = compress_with(
        [&](member_input& in, byte_sink& out) { return packer.compress_member(in, out, nullptr); }, data);
    if (stored) *stored = member.stored;
    return std::move(member.stream);
}

std::string expand_bytes(const std::string& stream, std::uint32_t size, std::string* error) {
    scratch_dir dir;
    write_file(dir.path() / "in", stream);
    arc_stream archive;
    if (!archive.open(dir.file("in").c_str(), arc_stream::access::read)) throw std::runtime_error("cannot open");
    arc_header header;
    header.compressed_size = static_cast<std::uint32_t>(stream.size());
    header.uncompressed_size = size;
    string_sink out;
    std::string message;
    try {
        expand_member(archive, header, out, nullptr);
    } catch (const arc_error& e) {
        message = e.message;
    }
    // Bytes put out before an arc_error are still returned beside its message; other exceptions
    // pass through.
    if (error) *error = message;
    return out.bytes;
}

std::uint16_t crc16_of(const std::string& bytes) {
    return static_cast<std::uint16_t>(
        crc16_update(0xFFFF, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ^ 0xFFFF);
}

// uncompressed and file_crc go in as given, unchecked against the data, so a test can build a
// member that contradicts itself. With arc_header_fixed as F, name "a.arc" and data "kept" make 2
// + (F + 5) + 4 + 4 = F + 15 bytes.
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
    // The check covers body without the size before it; the last two bytes stay zero as the empty
    // extension list.
    put16(reinterpret_cast<unsigned char*>(tail.data()), crc16_of(body));
    return out + tail + data;
}

const std::tm& fixed_stamp() {
    static const std::tm at = [] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 20;
        t.tm_hour = 10;
        t.tm_min = 15;
        t.tm_sec = 30;
        t.tm_isdst = 0;
        return t;
    }();
    return at;
}

bool temp_files_left(const std::filesystem::path& dir) {
    // Looks at the folder itself, not its subfolders, and the extensions must match in letter
    // case.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tmp" || e.path().extension() == ".lck" || e.path().extension() == ".bak")
            return true;
    return false;
}

std::string random_bytes(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    std::uint32_t x = seed;
    for (auto& c : s) {
        // Wraps modulo 2^32. The top byte is used because the low bits of such a generator repeat
        // after short periods. Seed 0 gives x = 0x3C6EF35F, so the first byte is 0x3C.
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
        // The first x is 3429651764; shifted by 16 that is 52332, and 52332 % 15 = 12 picks "and
        // ". The 15 must match the number of words.
        s += words[(x >> 16) % 15];
    }
    s.resize(n);
    return s;
}

}  // namespace velkor::test
