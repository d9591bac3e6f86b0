#include "tools/dbf_tool/arguments.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace velkor::dbf_tool {
namespace {

struct command_rule {
    const char* name;
    std::size_t least, most;  // operands
    const char* operands;     // for messages
};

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

// A number of seconds: digits with an optional fraction, nothing else.
bool read_seconds(const std::string& text, double& seconds) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    seconds = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

bool parse_arguments(const std::vector<std::string>& arguments, command_line& out, std::string& error) {
    bool options_ended = false;
    bool have_command = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool option = !options_ended && a.size() > 1 && a[0] == '-';
        if (!option) {
            if (have_command) {
                out.operands.push_back(a);
            } else {
                out.command = a;
                have_command = true;
            }
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (const flag_option* f = std::find_if(std::begin(flags), std::end(flags),
                                                        [&](const flag_option& o) { return a == o.name; });
                   f != std::end(flags)) {
            out.*(f->flag) = true;
        } else if (a == "--wait" || a.rfind("--wait=", 0) == 0) {
            std::string value;
            if (a == "--wait") {
                if (i + 1 == arguments.size()) {
                    error = "--wait needs a number of SECONDS";
                    return false;
                }
                value = arguments[++i];
            } else {
                value = a.substr(7);
            }
            if (!read_seconds(value, out.wait_seconds)) {
                error = "--wait takes a number of seconds, not " + value;
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (out.help) return true;
    if (!have_command) {
        error = "no command given";
        return false;
    }
    for (const command_rule& rule : commands) {
        if (out.command != rule.name) continue;
        if (out.operands.size() < rule.least || out.operands.size() > rule.most) {
            error = out.command + " takes " + rule.operands;
            return false;
        }
        for (const flag_option& f : flags) {
            if (out.*(f.flag) && f.command && out.command != f.command && !(f.also && out.command == f.also)) {
                error = std::string(f.name) + " goes with " + f.command + (f.also ? std::string(" and ") + f.also : "") +
                        " only";
                return false;
            }
        }
        return true;
    }
    error = "unknown command " + out.command;
    return false;
}

}  // namespace velkor::dbf_tool
