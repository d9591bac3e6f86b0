// Finding records: bisection on a table sorted by its key fields, and a
// plain walk for a field's value. Both compare bytes of the texts that
// field_text gives, without folding and without trimming.
//
// A record that cannot be read (another handle holds it locked) stops
// either search with "not found" and read_failed() set: a move that did not
// happen must not be taken for one that did.
#include <cstring>
#include <string>

#include "dbase/dbf.h"

namespace velkor {

const int* dbf::set_key_fields(const int* list) {
    key_fields = list;
    return list;
}

std::int32_t dbf::seek(const char* key, int partial) {
    if (!is_open || !key || !key_fields) return 0;
    read_failed_ = 0;
    const std::int32_t count = record_count();
    if (count <= 0) return 0;
    const std::size_t length = std::strlen(key);
    std::string here;
    // The current record's key beside the one sought.
    const auto compare = [&] {
        here.clear();
        for (const int* f = key_fields; *f != -1; ++f) here += field_text(*f);
        return partial ? std::strncmp(here.c_str(), key, length) : std::strcmp(here.c_str(), key);
    };

    std::int64_t lo = 1, hi = count;
    std::int64_t m = (hi + 1) / 2;
    move_to(static_cast<std::int32_t>(m));
    bool found = false;
    for (;;) {
        const int c = compare();
        if (c == 0) {
            found = true;
            break;
        }
        if (c < 0)
            lo = m + 1;
        else
            hi = m - 1;
        // Once lo passes hi the middle stays where it is: nothing matches.
        const std::int64_t next = (lo + hi) / 2;
        if (next == m) break;
        m = next;
        move_to(static_cast<std::int32_t>(m));
    }
    if (!found || read_failed_) return 0;
    // Back to the first of the records with this key.
    std::int32_t first = current;
    for (;;) {
        first = current;
        skip_by(-1);
        if (read_failed_) return 0;
        if (at_bof || compare() != 0) break;
    }
    move_to(first);
    return read_failed_ ? 0 : static_cast<std::int32_t>(m);
}

int dbf::locate(const char* name, const char* value) {
    if (!is_open || !value) return 0;
    const int i = field_index(name);
    if (field_type(i) == 'N') return 0;
    read_failed_ = 0;
    while (!at_eof && std::strcmp(field_text(i), value) != 0) {
        skip_by(1);
        if (read_failed_) return 0;
    }
    return at_eof ? 0 : 1;
}

}  // namespace velkor
