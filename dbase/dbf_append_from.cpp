// Appending the records of another table, field by field of the same name,
// or the lines of a fixed-width text file such as export_text writes.
//
// Either all of the source is appended or none of it: when a record cannot
// be read or written half-way, the table's end goes back to what it was
// (memo texts already written stay in their blocks, unreferenced).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/output_file.h"
#include "dbase/whole_table.h"

namespace velkor {

using namespace dbase_format;

namespace {

constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr int line_size = 512;
constexpr std::size_t read_piece = 1u << 16;

// A value that holds nothing: blank, or a null mark of other software (a
// number of asterisks, an uninitialised logical "?"). It stays blank.
bool empty_value(char type, const char* text) {
    const char* marks = is_numeric_type(type) ? " *" : type == 'L' ? " ?" : " ";
    return text[std::strspn(text, marks)] == '\0';
}

// Whether a file begins as a dBase table does, whatever kept it from
// opening as one: a version byte of the dBase family, then a month and a
// day that a text hardly holds (control characters).
bool begins_as_table(files& file) {
    static const unsigned char versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63,
                                             0x7B, 0x83, 0x8B, 0x8E, 0xB3, 0xCB, 0xE5, 0xF5, 0xFB};
    unsigned char start[header_size];
    std::uint32_t got = 0;
    if (!platform::file_read_at(file.handle, 0, start, sizeof start, &got) || got < sizeof start) return false;
    return std::find(std::begin(versions), std::end(versions), start[0]) != std::end(versions) && start[2] <= 12 &&
           start[3] <= 31;
}

}  // namespace

int dbf::append_from(const char* source_path) {
    if (!is_open || !source_path) return fail(failure::read);
    // The table's own files, by any name (a link, another letter case).
    if (path == source_path || detail::output_file::is_table_file(*this, source_path)) return fail(failure::refused);
    detail::whole_table_lock lock(*this);
    if (!lock.held()) return 0;
    if (!writable_) return fail(failure::read_only);
    table_end before;
    if (!remember_end(before, SIZE_MAX)) return fail(record_count() < 0 ? failure::count_wrong : failure::read);
    dbf source(source_path);
    // A table that may only be read is still a table, not a text.
    const auto read_only = [&] {
        const open_failure why = source.why_not_open();
        return why == open_failure::table_file || why == open_failure::table_read_only ||
               why == open_failure::memo_read_only;
    };
    bool done = false;
    if (source.open(1) || (read_only() && source.open(0))) {
        done = append_records_of(source);
        if (done) lock.keep_cursor();  // on the last record appended
    } else if (source.why_not_open() != open_failure::not_a_table) {
        fail(source.failure_);
    } else {
        // Only what holds no table is read as text: a damaged table is not.
        files text(source_path, line_size);
        if (!text.open(GENERIC_READ, share_all, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
            fail(failure::read);
        else if (begins_as_table(text))
            fail(failure::not_a_table);
        else if (text.seek(0, FILE_BEGIN) != 0)
            fail(failure::read);
        else
            done = append_lines_of(text);
    }
    if (!done) {
        const failure why = failure_;
        if (record_count() != before.count || table_size() != before.size) restore_end(before);
        failure_ = why;
    }
    return done ? 1 : 0;
}

// Bytes go across as they are stored when both tables store one code page;
// else each text is converted from the source's to this table's.
bool dbf::append_records_of(dbf& source) {
    const int kept_oem = oem;
    if ((source.oem != 0) == (oem != 0)) source.oem = oem = 0;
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
    bool done = false;
    {
        detail::whole_table_lock source_lock(source, detail::whole_table_lock::only_reads);
        if (!source_lock.held()) {
            fail(source.failure_);
        } else {
            std::string text;
            std::vector<int> memo_fields;
            std::vector<std::string> texts;
            std::vector<const char*> memo_texts;
            // Every visible record of the source, deleted ones too when
            // SET_DELETED lets them be seen: the copies start live.
            done = detail::each_visible_record(source, [&] {
                if (!append_blank()) return false;
                memo_fields.clear();
                texts.clear();
                memo_texts.clear();
                for (const pair& f : pairs) {
                    const char* there = source.field_text(f.there);
                    if (f.memo_there) {
                        if (!source.read_whole_memo(there, text)) return fail(source.failure_) != 0;
                        there = text.c_str();
                    }
                    if (f.memo_here) {
                        // An empty text takes no block; the blank field reads as the same.
                        if (*there) {
                            memo_fields.push_back(f.here);
                            texts.emplace_back(there);
                        }
                    } else if (!empty_value(source.field_type(f.there), there)) {
                        put_field(f.here, there);
                    }
                }
                for (const std::string& t : texts) memo_texts.push_back(t.c_str());
                return write_record_with_memos(memo_fields.data(), memo_texts.data(),
                                               static_cast<int>(memo_fields.size())) == 1;
            });
            if (!done && source.read_failed()) fail(failure::locked);
        }
    }
    oem = kept_oem;
    return done;
}

// Each line is one record: a space for the deletion flag, then the line's
// bytes at the fields' places, spaces where a short line ends. Numbers,
// logical values and dates that hold something are put in their fields'
// form, memo fields left blank (a line holds no memo text), other fields
// kept as read. Lines end with LF or CR LF; the last one may end without.
// A line longer than a record is refused, and with it the whole text.
bool dbf::append_lines_of(files& text) {
    const int kept_oem = oem;
    oem = 0;  // the text holds the stored bytes
    const auto length = static_cast<std::size_t>(header.record_length);
    std::string line;
    std::int64_t number = 0;
    const auto append_line = [&] {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > length - 1) {
            failed_line_ = number;
            return fail(failure::long_line) != 0;
        }
        if (!append_blank()) return false;
        std::memcpy(record.get() + 1, line.data(), line.size());
        for (int i = 0; i < field_count; ++i) {
            const char type = field_type(i);
            if (type == 'M')
                std::memset(record.get() + offsets[i], ' ', static_cast<std::size_t>(field_width(i)));
            else if ((is_numeric_type(type) || type == 'L' || type == 'D') && !empty_value(type, field_text(i)))
                put_field(i, field_text(i));
        }
        line.clear();
        return write_record() == 1;
    };
    std::vector<char> piece(read_piece);
    bool done = true;
    for (;;) {
        std::uint32_t got = 0;
        if (!text.read_bytes(piece.data(), static_cast<std::uint32_t>(piece.size()), &got)) {
            if (!text.at_end) done = fail(failure::read) != 0;
            break;
        }
        for (std::uint32_t k = 0; k < got && done; ++k) {
            if (piece[k] == '\n') {
                done = append_line();
                continue;
            }
            line += piece[k];
            // Past a record and the CR that may end it: no such line fits.
            if (line.size() > length) {
                failed_line_ = number + 1;
                done = fail(failure::long_line) != 0;
            }
        }
        if (!done) break;
    }
    if (done && !line.empty()) done = append_line();
    oem = kept_oem;
    return done;
}

}  // namespace velkor
