// What the engine asks about a file that it could not open: whether it is
// there at all, and whether it is marked read-only. Both ask through a
// handle that only reads the file's information, which takes no part in
// sharing, so another process's open handles do not change the answers.
//
// Part of the engine, not of its interface.
#pragma once
#include <string>

namespace velkor::detail {

bool file_there(const std::string& path);
// Read-only as Windows marks it (on POSIX: no write permission for the
// file's owner), or a file that this process may not write for another
// reason (another user's file, an access list, a read-only mount).
bool read_only_file(const std::string& path);

}  // namespace velkor::detail
