// Sorting a table's records by a key made of whole fields. The whole table
// is read into memory, ordered (dbase/record_order.h) and written back in
// one pass, or into another file. The records in memory keep their old
// order, so a write that fails half-way can put back what it changed: a
// failed sort leaves the table as it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/memo_name.h"
#include "dbase/memo_output.h"
#include "dbase/output_file.h"
#include "dbase/record_order.h"
#include "dbase/whole_table.h"
#include "platform/file_ops.h"
#include "text/char_tables.h"
#include "text/settings.h"

namespace velkor {

using namespace dbase_format;

namespace {

constexpr std::uint32_t read_piece = 1u << 24;  // the table is read in pieces of 16 MiB
constexpr std::size_t write_chunk = 1u << 20;   // and written in chunks of about 1 MiB
constexpr std::int64_t furthest = INT32_MAX;

// The key fields that the expression names, up to the first name that is no
// field. Empty when it names none, too many, or fields too wide together.
std::vector<detail::key_field> key_fields_of(const dbf& table, const char* expression) {
    std::vector<detail::key_field> key;
    int width = 0;
    for (const char* name = expression;;) {
        const char* end = std::strchr(name, '+');
        const int i = table.field_index(std::string(name, end ? end : name + std::strlen(name)).c_str());
        if (i < 0) break;
        if (key.size() == static_cast<std::size_t>(dbf::sort_key_fields)) return {};
        const int w = table.field_info(i)->width;
        key.push_back({table.offsets[i], w, is_numeric_type(table.field_type(i))});
        width += w;
        if (!end) break;
        name = end + 1;
    }
    if (width >= dbf::sort_key_width) return {};
    return key;
}

}  // namespace

const unsigned char* dbf::fold_table() const {
    if (std::strcmp(setting_value(SET_HUN_CMP), "1") != 0) return nullptr;
    return oem ? oem_fold_table() : ansi_fold_table;
}

// The key's limit is checked on the fields' widths, which every record
// fills, not on the lengths of the current record's texts.
int dbf::sort(const char* expression, const char* out_path) {
    if (!is_open) return fail(failure::read);
    if (!expression) return fail(failure::bad_key);
    const std::int32_t listed = record_count();
    if (listed == 0) return 1;
    if (listed < 0) return fail(failure::count_wrong);
    detail::sort_key key(key_fields_of(*this, expression));
    if (key.empty()) return fail(failure::bad_key);

    using detail::whole_table_lock;
    whole_table_lock lock(*this, out_path ? whole_table_lock::only_reads : whole_table_lock::writes);
    if (!lock.held()) return 0;
    if (!out_path && !writable_) return fail(failure::read_only);
    const std::int32_t count = record_count();  // others may have appended before the lock
    if (count == 0) return 1;
    const auto length = static_cast<std::uint32_t>(header.record_length);
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(count)} * length;
    if (count < 0 || header.header_length + static_cast<std::int64_t>(bytes) > furthest)
        return fail(failure::count_wrong);
    // A count beyond what the file holds is refused before any memory is
    // taken for it.
    const std::uint32_t size = table_size();
    if (size == INVALID_FILE_SIZE) return fail(failure::read);
    if (size < header.header_length + bytes) return fail(failure::count_wrong);

    std::string header_bytes;
    if (out_path) {
        header_bytes.resize(static_cast<std::size_t>(header.header_length));
        if (!read_at(*table_file, 0, header_bytes.data(), static_cast<std::uint32_t>(header_bytes.size())))
            return fail(failure::read);
    }
    const std::unique_ptr<char[]> records(new (std::nothrow) char[bytes]);
    if (!records) return fail(failure::no_memory);
    for (std::uint64_t done = 0; done < bytes;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes - done, read_piece));
        if (!read_at(*table_file, header.header_length + static_cast<std::int64_t>(done), records.get() + done, piece))
            return fail(failure::read);
        done += piece;
    }

    detail::record_order order(records.get(), static_cast<std::uint32_t>(count), length, std::move(key), fold_table());
    if (!order.sort()) return fail(failure::no_memory);
    return sorted_records_written(records.get(), order, out_path, header_bytes) ? 1 : 0;
}

bool dbf::sorted_records_written(const char* records, const detail::record_order& order, const char* out_path,
                                 const std::string& header_bytes) {
    const auto length = static_cast<std::size_t>(header.record_length);
    const std::size_t per_chunk = std::max<std::size_t>(1, write_chunk / length);
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[per_chunk * length]);
    if (!chunk) return fail(failure::no_memory);
    // The records from place `from` on, as many as a chunk holds; how many.
    const auto gather = [&](std::uint32_t from) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(per_chunk, order.size() - from));
        for (std::uint32_t i = 0; i < n; ++i)
            std::memcpy(chunk.get() + i * length, records + std::size_t{order[from + i]} * length, length);
        return n;
    };

    if (out_path) {
        // Another file gets the header unchanged, the end-of-file byte when
        // the table has one after its last record, and for its memo fields
        // a memo file of its own with their texts; neither file may be one
        // of the table's.
        const bool memo = has_memo() == 1;
        const std::string memo_out = memo ? detail::existing_in_any_case(detail::memo_path_of(out_path)) : "";
        if (detail::output_file::is_table_file(*this, out_path) ||
            (memo && detail::output_file::is_table_file(*this, memo_out.c_str())))
            return fail(failure::refused);
        char mark = 0;
        const bool marked = read_at(*table_file, record_offset(std::int64_t{header.record_count} + 1), &mark, 1) &&
                            static_cast<unsigned char>(mark) == end_of_file;
        detail::output_file out(*this, out_path);
        if (!out.opened()) return fail(out.refusal());
        std::optional<detail::memo_output> texts;
        if (memo) {
            texts.emplace(*this, memo_out.c_str());
            if (!texts->opened()) return fail(texts->refusal());
        }
        out.write(header_bytes);
        std::string text;
        for (std::uint32_t from = 0; from < order.size();) {
            const std::uint32_t n = gather(from);
            for (std::uint32_t r = 0; memo && r < n; ++r)
                for (int i = 0; i < field_count; ++i) {
                    if (field_type(i) != 'M') continue;
                    char* field = chunk.get() + r * length + offsets[i];
                    const int width = field_width(i);
                    const std::string number(field, static_cast<std::size_t>(width));
                    text.clear();
                    if (!stored_memo(number.c_str(), std::string::npos, text)) return false;
                    if (text.empty()) {
                        // No text, or an empty one: the field stays blank.
                        std::memset(field, ' ', static_cast<std::size_t>(width));
                        continue;
                    }
                    const std::uint32_t block = texts->add(text);
                    if (block == 0) return fail(failure::refused);
                    detail::memo_output::put_block_number(field, width, block);
                }
            out.write({chunk.get(), n * length});
            from += n;
        }
        if (marked) out.write({&mark, 1});
        if (!out.finish()) return fail(failure::write);
        if (texts && !texts->finish()) {
            platform::delete_file(out_path);
            return fail(failure::write);
        }
        return true;
    }

    const std::int64_t start = header.header_length;
    for (std::uint32_t from = 0; from < order.size();) {
        const std::uint32_t n = gather(from);
        const std::int64_t at = start + std::int64_t{from} * static_cast<std::int64_t>(length);
        if (!write_table(at, chunk.get(), static_cast<std::uint32_t>(n * length))) {
            // The records as they were, up to the end of the chunk that
            // failed (part of it may be on the disk).
            const std::int64_t end = at + static_cast<std::int64_t>(n * length);
            for (std::int64_t put = start; put < end;) {
                const auto piece = static_cast<std::uint32_t>(std::min<std::int64_t>(end - put, read_piece));
                write_table(put, records + (put - start), piece);
                put += piece;
            }
            return fail(failure::write);
        }
        from += n;
    }
    return true;
}

}  // namespace velkor
