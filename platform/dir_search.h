// Directory search with the Windows rules on every build: a path or a pattern
// whose last name may hold the wildcards '*' and '?', answered one entry at a
// time in the Windows listing record.
//
// On Windows this is FindFirstFileA / FindNextFileA / FindClose. On POSIX it
// is our own emulation of what a Windows program sees:
//   - "\" and "/" both separate folders; names are Windows-1250 inside and
//     UTF-8 on the file system (a name that Windows-1250 cannot show is
//     listed with '?' for each such character, as the ANSI calls do);
//   - wildcards match as Windows matches them, without regard to letter
//     case: "*" and "*.*" match every name, "*.txt" matches names whose last
//     extension is "txt", "*." names without an extension, "?" one character
//     but also none at the end of a name or before a '.', and "a.*" matches
//     "a" as well as "a.txt";
//   - a last name without wildcards is looked up as it stands (the file
//     system decides about letter case) and gives at most that one entry;
//   - "." and ".." are listed first when the pattern matches them, except in
//     the root folder, which has neither on Windows; the rest follow sorted
//     by their upper-cased names, as NTFS lists them;
//   - attributes: folders carry FILE_ATTRIBUTE_DIRECTORY, files FILE_ATTRIBUTE_ARCHIVE, a file
//     without the owner's write permission FILE_ATTRIBUTE_READONLY, and a name that
//     begins with '.' (other than "." and "..") FILE_ATTRIBUTE_HIDDEN; a symbolic
//     link carries FILE_ATTRIBUTE_REPARSE_POINT besides what it points to (a dangling
//     one is a file of size 0), as links show on Windows; there are no system
//     files;
//   - sizes are the full 64 bits; the creation time is the status-change
//     time, the nearest that POSIX keeps; the short name is always empty.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/file_constants.h"

namespace velkor::platform {

// One listing record, laid out exactly as WIN32_FIND_DATAA (320 bytes), so
// arrays of them can be handed to callers that expect the Windows record.
struct find_data {
    std::uint32_t attributes;
    file_time created;
    file_time accessed;
    file_time written;
    std::uint32_t size_high;
    std::uint32_t size_low;
    std::uint32_t reserved0;
    std::uint32_t reserved1;
    char name[260];        // NUL-terminated, Windows-1250
    char short_name[14];   // the 8.3 name; empty when there is none
};
static_assert(sizeof(find_data) == 320, "find_data must keep the Windows layout");

struct dir_search_state;

// One search over a path or pattern. Not copyable; movable.
//
//     for (dir_search s(pattern); s.found(); s.next()) use(s.entry());
class dir_search {
public:
    // Starts the search. Afterwards found() tells whether anything matched
    // (a missing folder, a path ending in a separator and an empty pattern
    // match nothing); when it did, entry() is the first match.
    explicit dir_search(const char* pattern);
    // Closes the search if close() was not called.
    ~dir_search();
    dir_search(dir_search&&) noexcept;
    dir_search& operator=(dir_search&&) noexcept;

    // Whether entry() holds a match.
    bool found() const { return found_; }
    // The current match; valid while found() is true, changed by next().
    const find_data& entry() const { return entry_; }
    // Moves to the next match; returns false, and found() becomes false, when
    // there is none. Never blocks beyond reading the folder.
    bool next();
    // Ends the search and returns what FindClose returns: true when a search
    // was open (something matched at the start), false otherwise or when
    // already closed. found() is false afterwards.
    bool close();

private:
    struct state_deleter {
        void operator()(dir_search_state* state) const;  // frees only; close() ends the search
    };
    std::unique_ptr<dir_search_state, state_deleter> state_;
    find_data entry_{};
    bool found_ = false;
};

}  // namespace velkor::platform
