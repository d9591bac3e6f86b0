// Appending the records of another table, field by field of the same name,
// or the lines of a fixed-width text file such as export_text writes. Bytes
// go across as they are stored, without code-page conversion.
//
// Either all of the source is appended or none of it: when a record cannot
// be read or written half-way, the record count goes back to what it was
// (memo texts already written stay in their blocks, unreferenced).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/whole_table.h"

namespace velkor {

namespace {

constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr int line_size = 512;
constexpr std::size_t shortest_line_limit = 4095;

}  // namespace

int dbf::append_from(const char* source_path) {
    if (!is_open || !source_path || path == source_path) return 0;
    const int kept_oem = oem;
    oem = 0;
    bool done = false;
    {
        detail::whole_table_lock lock(*this);
        if (lock.held()) {
            const std::int32_t before = record_count();
            dbf source(source_path);
            // A table that may only be read is still a table, not a text.
            const bool table = source.open(1) || (source.why_not_open() == open_failure::table_file && source.open(0));
            if (table) {
                done = append_records_of(source);
                if (done) lock.keep_cursor();  // on the last record appended
            } else if (source.why_not_open() == open_failure::not_a_table) {
                // Only what holds no table is read as text: a table whose
                // memo file or header is out of reach for a moment is not.
                files text(source_path, line_size);
                done = text.open(GENERIC_READ, share_all, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) && append_lines_of(text);
            }
            if (!done && record_count() != before) set_record_count(before);
        }
    }
    oem = kept_oem;
    return done ? 1 : 0;
}

bool dbf::append_records_of(dbf& source) {
    source.oem = 0;
    struct pair {
        int here, there;
        bool memo_here, memo_there;
    };
    std::vector<pair> pairs;
    for (int p = 0; p < field_count; ++p) {
        const std::string name = field_info(p)->name;
        const int s = source.field_index(name.c_str());
        if (s >= 0) pairs.push_back({p, s, field_type(p) == 'M', source.field_type(s) == 'M'});
    }
    if (!source.lock_file()) return false;
    std::string text;
    // Every visible record of the source, deleted ones too when SET_DELETED
    // lets them be seen: the copies start live.
    const bool done = detail::each_visible_record(source, [&] {
        if (!append_blank()) return false;
        for (const pair& f : pairs) {
            const char* there = source.field_text(f.there);
            if (f.memo_there) {
                if (!source.whole_memo(there, text)) return false;
                there = text.c_str();
            }
            if (!f.memo_here)
                put_field(f.here, there);
            // An empty text takes no block; the blank field reads as the same.
            else if (*there && !write_memo(f.here, there))
                return false;
        }
        return write_record() == 1;
    });
    source.unlock();
    return done;
}

// Each line is one record: a space for the deletion flag, then the line's
// bytes at the fields' places; what a short line does not reach is NUL.
// Numbers, logical values and dates are normalised, memo fields left blank
// (a line holds no memo text), other fields kept as read.
//
// A line is read whole up to the record's width and its CR LF (at least
// 4,095 bytes): a longer line would come in pieces, each taken for a record
// of its own.
bool dbf::append_lines_of(files& text) {
    const auto length = static_cast<std::size_t>(header.record_length);
    const std::size_t longest = std::max(shortest_line_limit, length + 1);
    std::vector<char> line(longest + 2, '\0');
    line[0] = ' ';
    char* const read_into = line.data() + 1;
    for (;;) {
        std::uint32_t moved = 0;
        // Nothing read: the end, or a read that failed.
        if (!text.read_next_line(read_into, static_cast<int>(longest), &moved)) return text.at_end != 0;
        // The line is what the position passed, less the CR LF that ended it
        // (whose CR read_next_line has turned into the line's NUL).
        std::size_t size = moved;
        if (size >= 2 && read_into[size - 2] == '\0' && read_into[size - 1] == '\n') size -= 2;
        if (!append_blank()) return false;
        const std::size_t taken = std::min(length, 1 + size);
        std::memcpy(record.get(), line.data(), taken);
        std::memset(record.get() + taken, 0, length - taken);
        for (int i = 0; i < field_count; ++i) {
            switch (field_type(i)) {
            case 'N':
            case 'L':
            case 'D': put_field(i, field_text(i)); break;
            // Blank as a new record has it: other programs take only spaces
            // (not NUL bytes) for a memo field without a text.
            case 'M':
                std::memset(record.get() + offsets[i], ' ', static_cast<std::size_t>(field_width(i)));
                break;
            default: break;
            }
        }
        if (!write_record()) return false;
    }
}

}  // namespace velkor
