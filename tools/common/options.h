// The command line of a tool, read the same way by every tool: options may
// stand anywhere before "--", which ends them; after it every argument is
// an operand, so that a name or a value that begins with '-' can be given.
// Before it, an argument that begins with '-' (other than "-" alone) is an
// option, and one the tool does not take is an error rather than a name.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::tools {

// An option a tool takes.
struct option_rule {
    std::string_view name;        // "--tsv", "-j"
    std::string_view value = {};  // what its value is called ("TEXT"); empty: it takes none
};

struct given_option {
    std::string_view name;  // the rule's name
    std::string value;
};

struct command_line {
    bool help = false;                  // -h or --help
    bool version = false;               // --version
    std::vector<given_option> options;  // in the order given
    std::vector<std::string> operands;  // the rest, in order
};

// Reads the arguments after the program's name. An option's value is the
// next argument, taken as it is ("--search -x" looks for "-x"), or follows
// '=' ("--wait=5"), or for a one-letter option follows it at once ("-j4").
// -h, --help and --version end the reading. False, with a message, for an
// option that is not among the rules and for a value that is missing.
bool read_command_line(const std::vector<std::string>& arguments, std::span<const option_rule> rules,
                       command_line& out, std::string& error);

}  // namespace velkor::tools
