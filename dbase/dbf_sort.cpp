// Sorting a table's records by a key made of whole fields. The whole table
// is read into memory, ordered (dbase/record_order.h) and written back in
// one pass, or into another file. The records in memory keep their old
// order, so a write that fails half-way can put back what it changed: a
// failed sort leaves the table as it was.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dbase/dbf.h"
#include "dbase/output_file.h"
#include "dbase/record_order.h"
#include "dbase/whole_table.h"
#include "text/char_tables.h"
#include "text/settings.h"

namespace velkor {

using namespace dbase_format;

namespace {

constexpr std::size_t most_key_fields = 63;
constexpr int key_width_limit = 255;          // the key fields together stay below it
constexpr std::uint32_t read_piece = 1u << 24;  // the table is read in pieces of 16 MiB
constexpr std::size_t write_chunk = 1u << 20;   // and written in chunks of about 1 MiB
constexpr std::int64_t furthest = INT32_MAX;

// The key fields that the expression names, up to the first name that is no
// field. Empty when it names none, too many, or fields too wide together.
std::vector<detail::record_order::key_field> key_fields_of(const dbf& table, const char* expression) {
    std::vector<detail::record_order::key_field> key;
    int width = 0;
    for (const char* name = expression;;) {
        const char* end = std::strchr(name, '+');
        const int i = table.field_index(std::string(name, end ? end : name + std::strlen(name)).c_str());
        if (i < 0) break;
        if (key.size() == most_key_fields) return {};
        const int w = table.field_info(i)->width;
        key.push_back({table.offsets[i], w});
        width += w;
        if (!end) break;
        name = end + 1;
    }
    if (width >= key_width_limit) return {};
    return key;
}

}  // namespace

// The key's limit is checked on the fields' widths, which every record
// fills, not on the lengths of the current record's texts.
int dbf::sort(const char* expression, const char* out_path) {
    if (!is_open || !expression) return 0;
    const std::int32_t listed = record_count();
    if (listed == 0) return 1;
    if (listed < 0) return 0;
    const std::vector<detail::record_order::key_field> key = key_fields_of(*this, expression);
    if (key.empty()) return 0;

    detail::whole_table_lock lock(*this);
    if (!lock.held()) return 0;
    const std::int32_t count = record_count();  // others may have appended before the lock
    if (count == 0) return 1;
    const auto length = static_cast<std::uint32_t>(header.record_length);
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(count)} * length;
    if (count < 0 || header.header_length + static_cast<std::int64_t>(bytes) > furthest) return 0;
    // A count beyond what the file holds is refused before any memory is
    // taken for it.
    const std::uint32_t size = table_file->file_length();
    if (size == INVALID_FILE_SIZE || size < header.header_length + bytes) return 0;

    std::string header_bytes;
    if (out_path) {
        header_bytes.resize(static_cast<std::size_t>(header.header_length));
        if (!read_at(*table_file, 0, header_bytes.data(), static_cast<std::uint32_t>(header_bytes.size()))) return 0;
    }
    const std::unique_ptr<char[]> records(new (std::nothrow) char[bytes]);
    if (!records) return 0;
    for (std::uint64_t done = 0; done < bytes;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes - done, read_piece));
        if (!read_at(*table_file, header.header_length + static_cast<std::int64_t>(done), records.get() + done, piece))
            return 0;
        done += piece;
    }

    const bool folded = std::strcmp(setting_value(SET_HUN_CMP), "1") == 0;
    const unsigned char* fold = !folded ? nullptr : oem ? oem_fold_table() : ansi_fold_table;
    detail::record_order order(records.get(), static_cast<std::uint32_t>(count), length, key, fold);
    if (!order.sort()) return 0;
    return sorted_records_written(records.get(), order, out_path, header_bytes) ? 1 : 0;
}

bool dbf::sorted_records_written(const char* records, const detail::record_order& order, const char* out_path,
                                 const std::string& header_bytes) {
    const auto length = static_cast<std::size_t>(header.record_length);
    const std::size_t per_chunk = std::max<std::size_t>(1, write_chunk / length);
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[per_chunk * length]);
    if (!chunk) return false;
    // The records from place `from` on, as many as a chunk holds; how many.
    const auto gather = [&](std::uint32_t from) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(per_chunk, order.size() - from));
        for (std::uint32_t i = 0; i < n; ++i)
            std::memcpy(chunk.get() + i * length, records + std::size_t{order[from + i]} * length, length);
        return n;
    };

    if (out_path) {
        detail::output_file out(*this, out_path);
        if (!out.opened()) return false;
        out.write(header_bytes);
        for (std::uint32_t from = 0; from < order.size();) {
            const std::uint32_t n = gather(from);
            out.write({chunk.get(), n * length});
            from += n;
        }
        return out.finish();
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
            return false;
        }
        from += n;
    }
    return true;
}

}  // namespace velkor
