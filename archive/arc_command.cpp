#include "archive/arc_command.h"

#include <cstdio>
#include <new>
#include <string>

#include "archive/arc_format.h"
#include "archive/arc_session.h"
#include "platform/codepage.h"
#include "platform/error_box.h"
#include "platform/w1250.h"

namespace velkor {

using namespace detail;

namespace {

// Runs the session to its end; on an archiver error the session is gone
// (files closed, the temporary archive removed) before the box is shown. An
// error about a file that the code raising it could not name is about the
// archive, the one file every part of a command works on.
int run_session(int argc, char* argv[], const arc_options& options,
                const std::function<void(const arc_header&)>* visit) {
    std::string text;
    {
        arc_session session(argc, argv, options);
        if (visit) session.list_with(*visit);
        try {
            session.run();
            return 1;
        } catch (const arc_error& e) {
            const std::string file = e.general ? "" : e.file.empty() ? std::string(argv[2]) : e.file;
            text = (file.empty() ? "" : shown_name(file) + ": ") + e.message;
        } catch (const std::bad_alloc&) {
            text = "Kevés a memória."_w1250;
        }
    }
    platform::error_box("Tömörítő hiba!"_w1250, text.c_str());
    return 0;
}

}  // namespace

int arc_command(int argc, char* argv[], const arc_options& options) {
    if (argc < 4) return 0;
    return run_session(argc, argv, options, nullptr);
}

int arc_list(const char* path, const std::vector<std::string>& patterns,
             const std::function<void(const arc_header&)>& visit) {
    std::vector<std::string> args = {"list", "l", path};
    for (const std::string& p : patterns) {
        args.push_back(p);
        platform::ansi_lower(args.back().data());
    }
    // The session reads argv[3], so an empty list still needs a pattern; a final `*` runs to the
    // name's end.
    if (patterns.empty()) args.push_back("*");
    std::vector<char*> argv;
    // Pointers are taken only once args is complete, since push_back could move the strings.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_session(static_cast<int>(args.size()), argv.data(), arc_options{nullptr, 1}, &visit);
}

int arc_match(const char* name, const char* pattern) {
    for (;;) {
        while (*pattern == '*' || *pattern == '?') {
            // `*.txt` rejects `a.b.txt`: the star stops at the first dot, then `b` meets `t`.
            if (*pattern++ == '*') {
                while (*name && *name != *pattern) ++name;
            } else {
                if (!*name) return 0;
                ++name;
            }
        }
        if (*name != *pattern) return 0;
        if (!*name) return 1;
        ++name;
        ++pattern;
    }
}

int arc_search(const char* name, int argc, char* argv[]) {
    for (int i = 3; i < argc; ++i)
        if (arc_match(name, argv[i])) return 1;
    return 0;
}

// The buffer needs limit + 1 bytes for the zero. End of input ends the line too, so it can also
// return 0.
int arc_read_line(char* buffer, int limit) {
    int n = 0;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        if (n < limit) buffer[n++] = static_cast<char>(c);
    buffer[n] = 0;
    return n;
}

}  // namespace velkor
