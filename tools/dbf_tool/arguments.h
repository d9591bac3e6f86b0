// The command line of velkor-dbf: one command word, its operands, and
// options that may stand anywhere before or after the command word.
#pragma once
#include <string>
#include <vector>

namespace velkor::dbf_tool {

struct command_line {
    bool help = false;
    bool version = false;
    std::string command;                // info, dump, create, append, update, delete, recall, sort, ...
    std::vector<std::string> operands;  // after the command word, in order
    bool csv = false;                   // dump
    bool no_deleted = false;            // dump
    bool force = false;                 // create
    bool plain = false;                 // sort, seek: bytes, no folding of accents
    bool partial = false;               // seek: the key's first characters only
    bool no_headings = false;           // html
    bool ansi = false;                  // tables in the ANSI code page
    double wait_seconds = 10;           // how long to try again while locks are held
};

// False, with a message, for a command line the tool does not take.
bool parse_arguments(const std::vector<std::string>& arguments, command_line& out, std::string& error);

}  // namespace velkor::dbf_tool
