#include "tools/dbf_tool/table_access.h"

#include <thread>

#include "fileio/files.h"

namespace velkor::dbf_tool {

using namespace dbase_format;

namespace {

constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr auto pause = std::chrono::milliseconds(20);

// A file that does not open: absent or not to be read by us (an
// information-only open takes no part in sharing, so only then does that
// fail too), or held by another handle that keeps us out.
access why_not(const std::string& path) {
    files probe(path.c_str(), 0);
    return probe.open(0, share_all, OPEN_EXISTING, 0) ? access::busy : access::no_file;
}

access diagnose(dbf& table) {
    switch (table.why_not_open()) {
    case dbf::open_failure::none: return access::ok;
    case dbf::open_failure::table_file: return why_not(table.file_name());
    case dbf::open_failure::unreadable: return access::busy;
    case dbf::open_failure::memo_file: return why_not(table.memo_path);
    case dbf::open_failure::table_read_only: return access::read_only_table;
    case dbf::open_failure::memo_read_only: return access::read_only_memo;
    case dbf::open_failure::not_a_table: break;
    }
    return access::not_a_table;
}

}  // namespace

deadline::deadline(double seconds)
    : end_(std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}

bool deadline::another_try() {
    if (std::chrono::steady_clock::now() + pause > end_) return false;
    std::this_thread::sleep_for(pause);
    return true;
}

access open_table(dbf& table, bool writable, deadline& time) {
    for (;;) {
        if (table.open(writable ? 1 : 0)) return access::ok;
        // A reader opens as a writer would when writers hold the file: a
        // read-only open keeps them out, so they keep it out.
        if (!writable && table.why_not_open() == dbf::open_failure::table_file && table.open(1)) return access::ok;
        access why = diagnose(table);
        // A reader needs no write access: its own open was kept out.
        if (!writable && (why == access::read_only_table || why == access::read_only_memo)) why = access::busy;
        if (why != access::busy || !time.another_try()) return why;
    }
}

bool file_exists(const std::string& path) {
    files probe(path.c_str(), 0);
    return probe.open(0, share_all, OPEN_EXISTING, 0) == 1;
}

}  // namespace velkor::dbf_tool
