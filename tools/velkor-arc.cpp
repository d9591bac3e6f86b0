// velkor-arc [-q] [-j THREADS] [-1 ... -9] COMMAND ARCHIVE NAME...: one
// archiver command, as arc_command runs it, from a terminal. `v ARCHIVE
// [NAME...]` lists the members, read as the commands read them; `l` prints
// the names of those it walks.
//
// Text at the terminal is UTF-8 on both builds (Windows-1250 inside); errors
// go to standard error, never into a message box, so that a script goes on.
//
// Exit status: 0 when the command ran to its end and did all it was asked,
// 1 when an archiver error was reported or something named was left out
// (each said on standard error), 2 for a usage error. Ctrl-C, a termination
// request and a hang-up end a command with its temporary file removed and
// the old archive as it was, and then the program as the signal would have;
// one that comes while the new archive is put in place waits until it is
// there, and the command ends as done.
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
#include "platform/error_box.h"
#include "platform/terminal.h"
#include "tools/common/front_end.h"
#include "tools/common/options.h"
#include "tools/common/texts.h"

namespace {

using namespace velkor;

constexpr int exit_done = 0;
constexpr int exit_failed = 1;  // an archiver error, or something left out

const char synopsis[] = "velkor-arc [-q] [-j THREADS] [-1 ... -9] COMMAND ARCHIVE NAME...";

// What --help prints after the synopsis.
const char details[] =
    "       velkor-arc v ARCHIVE [NAME...]\n"
    "COMMAND: a add files, x extract, r replace from the current folder,\n"
    "         d delete, p print to standard output, l the names of the\n"
    "         members walked, one a line; v lists the members of ARCHIVE.\n"
    "NAME: a file to add, or a member name pattern (* and ? wildcards).\n"
    "-j THREADS: threads that compress the files of a and r (default: one\n"
    "         per processor); the archive is the same for any number.\n"
    "-q: no progress line (shown only when standard error is a terminal).\n"
    "-1 ... -9: how a and r compress: -1 fastest ... -9 smallest, each member\n"
    "         cut into pieces that all the threads compress at once. Without\n"
    "         one, the exact compressor (the default): the bytes this archive\n"
    "         format has always had, one thread per file. Every level writes\n"
    "         the same format; x and p read any of them.\n"
    "--: ends the options; a NAME that begins with - goes after it.\n"
    "-h, --help: this text.  --version: the version.\n"
    "Exit status: 0 all done, 1 an archiver error or something named left out,\n"
    "2 bad arguments.\n";

constexpr tools::option_rule option_rules[] = {{"-j", "a number of THREADS"}, {"-q"}, {"-1"}, {"-2"}, {"-3"},
                                               {"-4"}, {"-5"}, {"-6"}, {"-7"}, {"-8"}, {"-9"}};

tools::front_end* front = nullptr;

// The archiver's errors: the caption, a colon and the text on standard error.
void report(const char* caption, const char* text) {
    end_progress_line();
    front->err(platform::ansi_to_utf8(caption) + ": " + platform::ansi_to_utf8(text) + "\n");
}

// The console's messages, noting whether anything named was left out.
class tool_messages final : public arc_messages {
public:
    void notice(const std::string& text, bool left_out) override {
        end_progress_line();
        front->err(platform::ansi_to_utf8(text) + "\n");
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

std::string heading() {
    char line[128];
    std::snprintf(line, sizeof line, "%-24s %-6s %10s %10s %7s  %-19s  %s\n", "Name", "Method", "Packed", "Size",
                  "Ratio", "Date and time", "CRC");
    return line;
}

std::string member_line(const arc_header& member) {
    char method[16];
    if (member.method <= 1) std::snprintf(method, sizeof method, "%s", member.method ? "lzss" : "stored");
    else std::snprintf(method, sizeof method, "?%u", member.method);
    char ratio[16] = "-";
    if (member.uncompressed_size > 0)
        std::snprintf(ratio, sizeof ratio, "%.1f%%", 100.0 * member.compressed_size / member.uncompressed_size);
    std::string name = shown_name(member.name);  // one byte per character
    if (name.size() < name_column) name.append(name_column - name.size(), ' ');
    const arc_time time = arc_member_time(member);
    char columns[128];
    std::snprintf(columns, sizeof columns, " %-6s %10lu %10lu %7s  %04u-%02u-%02u %02u:%02u:%02u  %04X\n", method,
                  static_cast<unsigned long>(member.compressed_size),
                  static_cast<unsigned long>(member.uncompressed_size), ratio, time.year, time.month, time.day,
                  time.hour, time.minute, time.second, member.file_crc);
    return platform::ansi_to_utf8(name) + columns;
}

// Lists the members, or those matching any of the patterns (given in any
// case); the heading once the archive could be read.
int list(const char* path, const std::vector<std::string>& patterns) {
    bool shown = false;
    const int listed = arc_list(path, patterns, [&](const arc_header& member) {
        if (!shown) front->out(heading());
        shown = true;
        front->out(member_line(member));
    });
    if (listed && !shown) front->out(heading());
    return listed ? exit_done : exit_failed;
}

// The number of -j: a whole number from 1 to 1024; 0 when it is not one.
unsigned thread_count(const std::string& text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 10);
    return text.empty() || *end != 0 || text[0] == '-' || n == 0 || n > 1024 ? 0 : static_cast<unsigned>(n);
}

// The command letters arc_command takes, and v.
bool known_command(const std::string& word) { return word.size() == 1 && std::strchr("axrdplvAXRDPLV", word[0]); }

int run(const tools::command_line& line) {
    arc_options options{&console_progress(), 0};
    for (const tools::given_option& option : line.options) {
        if (option.name == "-q") {
            options.progress = nullptr;
        } else if (option.name != "-j") {
            options.level = option.name[1] - '0';  // the last level given holds
        } else if ((options.threads = thread_count(option.value)) == 0) {
            return front->usage_error("-j takes a number of threads from 1 to 1024, not \"" + option.value + "\"",
                                      synopsis);
        }
    }
    // The arguments in Windows-1250: one that has no form there would become
    // '?', a wildcard that matches other names.
    std::vector<std::string> args{"velkor-arc"};
    for (const std::string& operand : line.operands) {
        std::string ansi, error;
        if (!tools::to_ansi(operand, ansi, error)) return front->fail(error, tools::exit_usage);
        args.push_back(std::move(ansi));
    }
    if (args.size() < 2) return front->usage_error("no COMMAND given", synopsis);
    if (!known_command(args[1])) return front->usage_error("unknown COMMAND \"" + line.operands[0] + "\"", synopsis);
    const bool listing = args[1] == "v" || args[1] == "V";
    if (listing && args.size() < 3) return front->usage_error("v takes ARCHIVE [NAME...]", synopsis);
    if (listing) return list(args[2].c_str(), std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() < 4) return front->usage_error(line.operands[0] + " takes ARCHIVE NAME...", synopsis);

    tool_messages messages;
    options.messages = &messages;
    options.walk = [](const arc_header& member) {
        front->out(platform::ansi_to_utf8(shown_name(member.name)) + "\n");
    };
    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int ran = arc_command(static_cast<int>(args.size()), pointers.data(), options);
    return ran && !messages.left_out() ? exit_done : exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    tools::front_end front_end("velkor-arc", argc, argv);
    front = &front_end;
    tools::command_line line;
    std::string error;
    if (!tools::read_command_line(front_end.arguments(), option_rules, line, error))
        return front_end.usage_error(error, synopsis);
    if (line.help) return front_end.help(synopsis, details);
    if (line.version) return front_end.version();
    platform::set_error_box_handler(report);
    platform::catch_interrupts();
    const int status = front_end.finish(run(line));
    if (platform::interrupted()) platform::end_as_interrupted();
    return status;
}
