// velkor-arc [-j THREADS] COMMAND ARCHIVE NAME...: one archiver command, as
// arc_command runs it, from a terminal. `v ARCHIVE [NAME...]` lists the
// members, read as the commands read them.
//
// Text at the terminal is UTF-8 on both builds (Windows-1250 inside); errors
// go to standard error, never into a message box, so that a script goes on.
//
// Exit status: 0 when the command ran to its end and did all it was asked,
// 1 when an archiver error was reported or something named was left out
// (each said on standard error), 2 for a usage error. Ctrl-C, a termination
// request and a hang-up end a command with its temporary file removed and
// the old archive as it was, and then the program as the signal would have.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_messages.h"
#include "archive/arc_progress.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/error_box.h"
#include "platform/terminal.h"

namespace {

using namespace velkor;

constexpr int exit_done = 0;
constexpr int exit_failed = 1;  // an archiver error, or something left out
constexpr int exit_usage = 2;

const char usage_text[] =
    "usage: velkor-arc [-j THREADS] COMMAND ARCHIVE NAME...\n"
    "       velkor-arc v ARCHIVE [NAME...]\n"
    "COMMAND: a add files, x extract, r replace from the current folder,\n"
    "         d delete, p print to standard output, l walk the members;\n"
    "         v lists the members of ARCHIVE.\n"
    "NAME: a file to add, or a member name pattern (* and ? wildcards).\n"
    "-j THREADS: threads that compress the files of a and r (default: one\n"
    "         per processor); the archive is the same for any number.\n"
    "-h, --help: this text.\n";

void report(const char* caption, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", platform::ansi_to_utf8(caption).c_str(), platform::ansi_to_utf8(text).c_str());
}

int usage() {
    std::fputs(usage_text, stderr);
    return exit_usage;
}

int fail(const std::string& message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "velkor-arc: %s\n", message.c_str());
    return status;
}

// The console's messages, noting whether anything named was left out.
class tool_messages final : public arc_messages {
public:
    void notice(const std::string& text, bool left_out) override {
        console_messages().notice(text, left_out);
        left_out_ = left_out_ || left_out;
    }
    bool ask_new_name(const std::string& name, const std::string& reason, std::string& new_name) override {
        return console_messages().ask_new_name(name, reason, new_name);
    }
    bool left_out() const { return left_out_; }

private:
    bool left_out_ = false;
};

// The listing's columns; the name is padded by its characters (escaped as
// shown_name shows it), not by its UTF-8 bytes.
constexpr std::size_t name_column = 24;

void print_heading() {
    std::printf("%-24s %-6s %10s %10s %7s  %-19s  %s\n", "Name", "Method", "Packed", "Size", "Ratio",
                "Date and time", "CRC");
}

void list_member(const arc_header& member) {
    const unsigned char* h = member.body;
    const unsigned day_time = get16(h + 4);
    const unsigned year_month = get16(h + 6);
    char method[16];
    if (member.method <= 1) std::snprintf(method, sizeof method, "%s", member.method ? "lzss" : "stored");
    else std::snprintf(method, sizeof method, "?%u", member.method);
    char ratio[16] = "-";
    if (member.uncompressed_size > 0)
        std::snprintf(ratio, sizeof ratio, "%.1f%%", 100.0 * member.compressed_size / member.uncompressed_size);
    std::string name = shown_name(member.name);  // one byte per character
    if (name.size() < name_column) name.append(name_column - name.size(), ' ');
    std::printf("%s %-6s %10lu %10lu %7s  %04u-%02u-%02u %02u:%02u:%02u  %04X\n", platform::ansi_to_utf8(name).c_str(),
                method, static_cast<unsigned long>(member.compressed_size),
                static_cast<unsigned long>(member.uncompressed_size), ratio, (year_month >> 4) + 1900,
                (year_month & 15) + 1, day_time >> 11, (day_time >> 6) & 31, day_time & 63, h[3] & 63u,
                member.file_crc);
}

// Lists the members, or those matching any of the patterns (given in any
// case); the heading once the archive could be read.
int list(const char* path, const std::vector<std::string>& patterns) {
    bool shown = false;
    const int listed = arc_list(path, patterns, [&](const arc_header& member) {
        if (!shown) print_heading();
        shown = true;
        list_member(member);
    });
    if (listed && !shown) print_heading();
    return listed ? exit_done : exit_failed;
}

// The number of -j: a whole number from 1 to 1024; 0 when it is not one.
unsigned thread_count(const std::string& text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 10);
    return text.empty() || *end != 0 || text[0] == '-' || n == 0 || n > 1024 ? 0 : static_cast<unsigned>(n);
}

int run(std::vector<std::string>& args) {
    if (args.size() == 2 && (args[1] == "-h" || args[1] == "--help")) {
        std::fputs(usage_text, stdout);
        return exit_done;
    }
    arc_options options{&console_dots(), 0};
    if (args.size() >= 2 && args[1].starts_with("-j")) {
        // "-j N" or "-jN"
        const bool apart = args[1] == "-j";
        if (apart && args.size() < 3) return usage();
        if ((options.threads = thread_count(apart ? args[2] : args[1].substr(2))) == 0) return usage();
        args.erase(args.begin() + 1, args.begin() + (apart ? 3 : 2));
    }
    if (args.size() >= 3 && (args[1] == "v" || args[1] == "V")) {
        const std::vector<std::string> patterns(args.begin() + 3, args.end());
        return list(args[2].c_str(), patterns);
    }
    if (args.size() < 4) return usage();

    tool_messages messages;
    options.messages = &messages;
    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int ran = arc_command(static_cast<int>(args.size()), pointers.data(), options);
    return ran && !messages.left_out() ? exit_done : exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    platform::use_utf8_console();
    platform::set_binary_output(stdout);
    platform::set_binary_output(stderr);
    // The arguments in Windows-1250: one that has no form there would become
    // '?', a wildcard that matches other names.
    std::vector<std::string> args{"velkor-arc"};
    for (const std::string& argument : platform::utf8_arguments(argc, argv)) {
        std::string ansi;
        if (!platform::utf8_to_ansi_exactly(argument, ansi))
            return fail("\"" + argument + "\" has characters that Windows-1250 cannot hold", exit_usage);
        args.push_back(std::move(ansi));
    }
    platform::set_error_box_handler(report);
    platform::catch_interrupts();
    int status = run(args);
    if (std::fflush(stdout) != 0 && status == exit_done) status = fail("the output could not be written", exit_failed);
    if (platform::interrupted()) platform::end_as_interrupted();
    return status;
}
