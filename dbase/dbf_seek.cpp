// Finding records: bisection on a table sorted by its key fields, and a
// plain walk for a field's value.
//
// The bisection compares as sort orders (dbase/sort_key.h): the stored
// bytes, folded when SET_HUN_CMP says so, numeric fields by their value. The
// key sought is laid out as a record would hold it, so that both sides go
// through the same comparison. Folded, different letters can compare equal
// (Álmos and Almos): of those, the first whose bytes are the key's is found.
//
// A record that cannot be read (another handle holds it locked) stops
// either search with "not found" and read_failed() set: a move that did not
// happen must not be taken for one that did.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/sort_key.h"
#include "platform/codepage.h"

namespace velkor {

using namespace dbase_format;

const int* dbf::set_key_fields(const int* list) {
    key_fields = list;
    return list;
}

std::int32_t dbf::seek(const char* key, int partial) {
    if (!is_open || !key) return fail(failure::read);
    if (!key_fields) return fail(failure::bad_key);
    read_failed_ = 0;
    std::vector<detail::key_field> layout;
    int width = 0;
    for (const int* f = key_fields; *f != -1; ++f) {
        if (*f < 0 || *f >= field_count) return fail(failure::bad_key);
        layout.push_back({offsets[*f], field_width(*f), is_numeric_type(field_type(*f))});
        width += field_width(*f);
    }
    if (layout.empty() || width > seek_key_width) return fail(failure::bad_key);
    const detail::sort_key fields(std::move(layout));
    const auto missed = [&] { return read_failed_ ? walk_failure() : fail(failure::not_found); };
    const std::int32_t count = record_count();
    if (count <= 0) return missed();

    // The key's bytes at the key fields' places, in the stored code page;
    // NUL where the key ends.
    const std::size_t length = std::strlen(key);
    if (length > static_cast<std::size_t>(width)) return missed();
    std::string stored(key);
    if (oem) platform::ansi_to_oem(stored.data(), stored.data());
    std::vector<unsigned char> image(static_cast<std::size_t>(header.record_length) + 1, 0);
    std::size_t at = 0;
    for (const detail::key_field& f : fields.fields()) {
        const std::size_t part = std::min(static_cast<std::size_t>(f.width), length - std::min(length, at));
        std::memcpy(image.data() + f.offset, stored.data() + at, part);
        at += static_cast<std::size_t>(f.width);
    }
    const int reach = partial ? static_cast<int>(length) : -1;
    const unsigned char* fold = fold_table();
    const auto compare = [&](const unsigned char* table) {
        const auto* here = reinterpret_cast<const unsigned char*>(record.get());
        return detail::compare_keys(here, image.data(), fields, table, reach);
    };

    // Every record that the bisection visits is in the file unless the
    // header counts more than it holds; then each move asks the file.
    const bool all_there = records_in_file() >= count;
    const auto visit = [&](std::int64_t k) {
        if (!all_there) return move_to(static_cast<std::int32_t>(k));
        current = static_cast<std::int32_t>(k);
        skip_by(0);
    };
    std::int64_t lo = 1, hi = count;
    std::int64_t m = (hi + 1) / 2;
    visit(m);
    bool found = false;
    for (;;) {
        const int c = compare(fold);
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
        visit(m);
    }
    if (!found || read_failed_) return missed();
    // Back to the first of the records that compare equal.
    std::int32_t first = current;
    for (;;) {
        first = current;
        skip_by(-1);
        if (read_failed_) return walk_failure();
        if (at_bof || compare(fold) != 0) break;
    }
    visit(first);
    // Of them, the first that holds the key's own bytes.
    while (fold && !read_failed_ && compare(nullptr) != 0) {
        const std::int32_t before = current;
        skip_by(1);
        if (read_failed_) return walk_failure();
        if (current == before || compare(fold) != 0) {
            move_to(before);
            return missed();
        }
    }
    return read_failed_ ? walk_failure() : static_cast<std::int32_t>(m);
}

int dbf::locate(const char* name, const char* value) {
    if (!is_open || !value) return fail(failure::read);
    const int i = field_index(name);
    if (is_numeric_type(field_type(i))) return fail(failure::bad_key);
    read_failed_ = 0;
    while (!at_eof && std::strcmp(field_text(i), value) != 0) {
        skip_by(1);
        if (read_failed_) return walk_failure();
    }
    return at_eof ? fail(failure::not_found) : 1;
}

}  // namespace velkor
