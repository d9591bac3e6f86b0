#include "tools/dbf_tool/table_access.h"

#include <thread>

#include "dbase/memo_name.h"
#include "fileio/files.h"

namespace velkor::dbf_tool {

using namespace dbase_format;

namespace {

constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr auto pause = std::chrono::milliseconds(20);

// Why a file that the engine did not open is out of reach: absent or
// unreadable (an information-only open takes no part in sharing, so only
// that fails then), held by another handle that keeps readers out, or its
// first bytes locked by another handle.
access why_not(const std::string& path) {
    files probe(path.c_str(), 0);
    if (!probe.open(0, share_all, OPEN_EXISTING, 0)) return access::no_file;
    if (!probe.open(GENERIC_READ, share_all, OPEN_EXISTING, 0)) return access::busy;
    unsigned char header[header_size];
    std::uint32_t got = 0;
    if (probe.file_length() >= static_cast<std::uint32_t>(header_size) && !probe.read_bytes(header, header_size, &got))
        return access::busy;
    return access::ok;
}

// What keeps an existing table from opening: its own file or its memo file
// out of reach, or else it is no table the engine takes.
access diagnose(const std::string& path) {
    const access table = why_not(path);
    if (table != access::ok) return table;
    files probe(path.c_str(), 0);
    unsigned char header[header_size] = {};
    std::uint32_t got = 0;
    if (!probe.open(GENERIC_READ, share_all, OPEN_EXISTING, 0) || !probe.read_bytes(header, header_size, &got) ||
        got != header_size || (header[0] != version_plain && header[0] != version_memo))
        return access::not_a_table;
    if (header[0] == version_memo) {
        const access memo = why_not(existing_in_any_case(memo_path_of(path)));
        if (memo == access::busy) return access::busy;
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
        // A reader opens as a writer would when writers hold the file: a
        // read-only open keeps them out, so they keep it out.
        if (table.open(writable ? 1 : 0) || (!writable && table.open(1))) return access::ok;
        const access why = diagnose(table.file_name());
        if (why != access::busy || !time.another_try()) return why;
    }
}

bool memo_header_busy(dbf& table) {
    if (!table.memo_file || !table.memo_file->handle) return false;
    if (!table.memo_file->lock(0, block_size)) return true;
    table.memo_file->unlock(0, block_size);
    return false;
}

bool file_exists(const std::string& path) {
    files probe(path.c_str(), 0);
    return probe.open(0, share_all, OPEN_EXISTING, 0) == 1;
}

}  // namespace velkor::dbf_tool
