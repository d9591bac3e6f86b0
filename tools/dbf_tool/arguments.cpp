/*
 * Turns the argument list into a filled command_line or a message. Two tables drive it: commands
 * gives each command word its operand counts, and flags ties each valueless option to a member of
 * command_line and to the commands that accept it. The shared reader separates options from
 * operands first, so flags are stored before the command is known and are checked against it only
 * once its row is found. A new command needs a row here and a branch in command::run as well.
 */
#include "tools/dbf_tool/arguments.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "tools/common/options.h"

namespace velkor::dbf_tool {
namespace {

struct command_rule {
    const char* name;
    std::size_t least, most;  // operands
    const char* operands;     // for messages
};

// The largest std::size_t, so the test against most can never refuse a count.
constexpr std::size_t any = static_cast<std::size_t>(-1);

constexpr command_rule commands[] = {
    {"info", 1, 1, "TABLE"},
    {"dump", 1, 1, "TABLE"},
    {"create", 2, any, "TABLE NAME:TYPE[:WIDTH[:DECIMALS]]..."},
    {"append", 1, any, "TABLE [NAME=VALUE]..."},
    {"update", 3, any, "TABLE RECNO NAME=VALUE..."},
    {"delete", 2, 2, "TABLE RECNO"},
    {"recall", 2, 2, "TABLE RECNO"},
    {"sort", 2, 3, "TABLE KEY [OUT]"},
    {"seek", 3, 3, "TABLE FIELD[+FIELD...] KEY"},
    {"locate", 3, 3, "TABLE FIELD VALUE"},
    {"html", 2, 3, "TABLE OUT [TITLE]"},
    {"text", 2, 2, "TABLE OUT"},
    {"copy-structure", 1, 1, "TABLE"},
    {"pack", 1, 1, "TABLE"},
    {"append-from", 2, 2, "TABLE SOURCE"},
};

// Options without a value, and the commands each goes with (null: any).
struct flag_option {
    const char* name;
    // A pointer to member, which lets one loop set or test every flag without naming it.
    bool command_line::*flag;
    const char* command;
    const char* also = nullptr;  // a second command
};

constexpr flag_option flags[] = {
    {"--csv", &command_line::csv, "dump"},
    {"--no-deleted", &command_line::no_deleted, "dump"},
    {"--force", &command_line::force, "create"},
    {"--plain", &command_line::plain, "sort", "seek"},
    {"--partial", &command_line::partial, "seek"},
    {"--no-headings", &command_line::no_headings, "html"},
    {"--ansi", &command_line::ansi, nullptr},
};

// Every option, as the shared reading of the command line takes it.
std::vector<tools::option_rule> option_rules() {
    std::vector<tools::option_rule> rules;
    for (const flag_option& f : flags) rules.push_back({f.name});
    rules.push_back({"--wait", "a number of SECONDS"});
    return rules;
}

// A number of seconds: digits with an optional fraction, nothing else.
bool read_seconds(const std::string& text, double& seconds) {
    // strtod would stop quietly at the first character it cannot use, so the whole text is checked
    // beforehand: 2.5, 5. and .5 pass, while -1, 1e3, 1.2.3 and a lone point do not.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    seconds = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

bool parse_arguments(const std::vector<std::string>& arguments, command_line& out, std::string& error) {
    tools::command_line line;
    if (!tools::read_command_line(arguments, option_rules(), line, error)) return false;
    out.help = line.help;
    out.version = line.version;
    for (const tools::given_option& given : line.options) {
        if (given.name == "--wait") {
            if (!read_seconds(given.value, out.wait_seconds)) {
                error = "--wait takes a number of seconds, not " + given.value;
                return false;
            }
            continue;
        }
        for (const flag_option& f : flags)
            if (given.name == f.name) out.*(f.flag) = true;
    }
    // Help and version need no command, so they return before the operands are looked at; a bad
    // --wait has already been refused by then.
    if (out.help || out.version) return true;
    if (line.operands.empty()) {
        error = "no command given";
        return false;
    }
    out.command = line.operands.front();
    out.operands.assign(line.operands.begin() + 1, line.operands.end());
    for (const command_rule& rule : commands) {
        if (out.command != rule.name) continue;
        if (out.operands.size() < rule.least || out.operands.size() > rule.most) {
            error = out.command + " takes " + rule.operands;
            return false;
        }
        for (const flag_option& f : flags) {
            // A null command lets the flag go with everything. For example, --plain passes with
            // seek through also, but with dump it gives "--plain goes with sort and seek only".
            if (out.*(f.flag) && f.command && out.command != f.command && !(f.also && out.command == f.also)) {
                const std::string also = f.also ? std::string(" and ") + f.also : "";
                error = std::string(f.name) + " goes with " + f.command + also + " only";
                return false;
            }
        }
        return true;
    }
    error = "unknown command " + out.command;
    return false;
}

}  // namespace velkor::dbf_tool
