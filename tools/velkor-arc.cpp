// velkor-arc COMMAND ARCHIVE NAME...: one archiver command, as arc_command
// runs it, from a terminal. `v ARCHIVE [NAME...]` lists the members.
//
// Exit status: 0 when the command ran to its end, 1 when an archiver error was
// reported on standard error, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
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
        "usage: velkor-arc COMMAND ARCHIVE NAME...\n"
        "       velkor-arc v ARCHIVE [NAME...]\n"
        "COMMAND: a add files, x extract, r replace from the current folder,\n"
        "         d delete, p print to standard output, l walk the members;\n"
        "         v lists the members of ARCHIVE.\n"
        "NAME: a file to add, or a member name pattern (* and ? wildcards).\n",
        stderr);
    return 2;
}

void list_member() {
    const unsigned char* h = arc.header;
    const unsigned day_time = get16(h + 4);
    const unsigned year_month = get16(h + 6);
    char method[16];
    if (arc.method <= 1) std::snprintf(method, sizeof method, "%s", arc.method ? "lzss" : "stored");
    else std::snprintf(method, sizeof method, "?%u", arc.method);
    char ratio[16] = "-";
    if (arc.uncompressed_size > 0)
        std::snprintf(ratio, sizeof ratio, "%.1f%%", 100.0 * arc.compressed_size / arc.uncompressed_size);
    std::printf("%-24s %-6s %10lu %10lu %7s  %04u-%02u-%02u %02u:%02u:%02u  %04X\n", to_terminal(arc.name).c_str(),
                method, static_cast<unsigned long>(arc.compressed_size),
                static_cast<unsigned long>(arc.uncompressed_size), ratio, (year_month >> 4) + 1900,
                (year_month & 15) + 1, day_time >> 11, (day_time >> 6) & 31, day_time & 63, h[3] & 63u,
                arc.file_crc);
}

// Lists the members, or those matching any of the patterns (given in any case).
int list(const char* path, std::vector<std::string>& patterns) {
    std::vector<char*> argv = {nullptr, nullptr, nullptr};
    for (auto& p : patterns) argv.push_back(platform::ansi_lower(p.data()));
    arc.archive = platform::open_stream(path, "rb");
    if (!arc.archive) {
        report("Tömörítő hiba!"_w1250, "Nem tudom megnyitni a fájlt 2"_w1250);
        return 1;
    }
    crc16_make_table();
    int status = 0;
    try {
        std::printf("%-24s %-6s %10s %10s %7s  %-19s  %s\n", "Name", "Method", "Packed", "Size", "Ratio",
                    "Date and time", "CRC");
        while (arc_read_header()) {
            if (patterns.empty() || arc_search(static_cast<int>(argv.size()), argv.data())) list_member();
            arc_skip_data();
        }
    } catch (const arc_error& e) {
        report("Tömörítő hiba!"_w1250, e.message);
        status = 1;
    }
    std::fclose(arc.archive);
    arc.archive = nullptr;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(from_terminal(argv[i]));

    if (argc >= 3 && (args[1] == "v" || args[1] == "V")) {
        std::vector<std::string> patterns(args.begin() + 3, args.end());
        return list(args[2].c_str(), patterns);
    }
    if (argc < 4) return usage();

    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    platform::binary_stdout();
    platform::set_error_box_handler(report);
    return velkor::arc_command(argc, pointers.data()) ? 0 : 1;
}
