// velkor-arc [-j THREADS] COMMAND ARCHIVE NAME...: one archiver command, as
// arc_command runs it, from a terminal. `v ARCHIVE [NAME...]` lists the
// members, read as the commands read them.
//
// Exit status: 0 when the command ran to its end, 1 when an archiver error was
// reported on standard error, 2 for a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_progress.h"
#include "platform/codepage.h"
#include "platform/error_box.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace {

using namespace velkor;

// Text between the library (Windows-1250) and the terminal: UTF-8 on POSIX,
// the ANSI code page itself on Windows.
#ifdef _WIN32
constexpr bool terminal_is_utf8 = false;
#else
constexpr bool terminal_is_utf8 = true;
#endif

std::string to_terminal(const char* text) { return terminal_is_utf8 ? platform::ansi_to_utf8(text) : text; }
std::string from_terminal(const char* text) { return terminal_is_utf8 ? platform::utf8_to_ansi(text) : text; }

void report(const char* caption, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", to_terminal(caption).c_str(), to_terminal(text).c_str());
}

int usage() {
    std::fputs(
        "usage: velkor-arc [-j THREADS] COMMAND ARCHIVE NAME...\n"
        "       velkor-arc v ARCHIVE [NAME...]\n"
        "COMMAND: a add files, x extract, r replace from the current folder,\n"
        "         d delete, p print to standard output, l walk the members;\n"
        "         v lists the members of ARCHIVE.\n"
        "NAME: a file to add, or a member name pattern (* and ? wildcards).\n"
        "-j THREADS: threads that compress the files of a and r (default: one\n"
        "         per processor); the archive is the same for any number.\n",
        stderr);
    return 2;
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
    std::printf("%-24s %-6s %10lu %10lu %7s  %04u-%02u-%02u %02u:%02u:%02u  %04X\n", to_terminal(member.name).c_str(),
                method, static_cast<unsigned long>(member.compressed_size),
                static_cast<unsigned long>(member.uncompressed_size), ratio, (year_month >> 4) + 1900,
                (year_month & 15) + 1, day_time >> 11, (day_time >> 6) & 31, day_time & 63, h[3] & 63u,
                member.file_crc);
}

// Lists the members, or those matching any of the patterns (given in any case).
int list(const char* path, const std::vector<std::string>& patterns) {
    std::printf("%-24s %-6s %10s %10s %7s  %-19s  %s\n", "Name", "Method", "Packed", "Size", "Ratio",
                "Date and time", "CRC");
    return arc_list(path, patterns, list_member) ? 0 : 1;
}

// The number of -j: a whole number from 1 to 1024; 0 when it is not one.
unsigned thread_count(const std::string& text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 10);
    return text.empty() || *end != 0 || text[0] == '-' || n == 0 || n > 1024 ? 0 : static_cast<unsigned>(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(from_terminal(argv[i]));

    arc_options options{&console_dots(), 0};
    if (args.size() >= 2 && args[1].starts_with("-j")) {
        // "-j N" or "-jN"
        const bool apart = args[1] == "-j";
        if (apart && args.size() < 3) return usage();
        if ((options.threads = thread_count(apart ? args[2] : args[1].substr(2))) == 0) return usage();
        args.erase(args.begin() + 1, args.begin() + (apart ? 3 : 2));
    }
    platform::set_error_box_handler(report);
    if (args.size() >= 3 && (args[1] == "v" || args[1] == "V")) {
        const std::vector<std::string> patterns(args.begin() + 3, args.end());
        return list(args[2].c_str(), patterns);
    }
    if (args.size() < 4) return usage();

    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    platform::binary_stdout();
    return velkor::arc_command(static_cast<int>(args.size()), pointers.data(), options) ? 0 : 1;
}
