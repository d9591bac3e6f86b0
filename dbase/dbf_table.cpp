// The table object's life: construction on a path or a definition, opening
// (with the checks that keep every later read inside its buffers), creating
// a new table and its memo file, closing.
#include <algorithm>
#include <cstring>

#include "dbase/dbf.h"
#include "dbase/file_probe.h"
#include "dbase/memo_name.h"
#include "folders/named_values.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "text/settings.h"

namespace velkor {

using namespace dbase_format;

namespace {

constexpr int line_size = 512;
constexpr std::uint32_t open_flags = FILE_FLAG_RANDOM_ACCESS;
constexpr int reserved_offset = 12;  // where header.reserved starts

bool has_memo_field(const field_def* fields, int count) {
    return std::any_of(fields, fields + count, [](const field_def& f) { return f.type == 'M'; });
}

// One descriptor as create writes it.
void encode_descriptor(const field_def& field, std::uint32_t displacement, unsigned char* d) {
    std::memset(d, 0, descriptor_size);
    std::memcpy(d, field.name, strnlen(field.name, name_length));
    d[type_offset] = static_cast<unsigned char>(field.type);
    put_u32(d + displacement_offset, displacement);
    if (is_numeric_type(field.type)) {
        d[length_offset] = static_cast<unsigned char>(field.width);
        d[decimals_offset] = field.decimals;
    } else {
        put_u16(d + length_offset, field.width);
    }
}

// A short write counts as a failure, so callers need not compare byte counts themselves.
bool write_whole(files& file, const void* bytes, std::uint32_t count) {
    std::uint32_t put = 0;
    return file.write_bytes(const_cast<void*>(bytes), count, &put) && put == count;
}

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name that every reader takes alike: ASCII, as no code page changes it.
bool good_name(const char* name) {
    const std::size_t length = strnlen(name, name_size);
    if (length < 1 || length > static_cast<std::size_t>(name_length) || !ascii_letter(name[0])) return false;
    return std::all_of(name, name + length,
                       [](char c) { return ascii_letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

bool same_name(const char* a, const char* b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < static_cast<std::size_t>(name_size); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

dbf::field_problem field_problem_of(const field_def& f) {
    using problem = dbf::field_problem;
    if (!good_name(f.name)) return problem::name;
    if (f.type == '\0' || !std::strchr("CNDLM", f.type)) return problem::type;
    const int fixed = dbf::fixed_width(f.type);
    const int limit = f.type == 'N' ? numeric_width_limit : width_limit;
    if (fixed ? f.width != fixed : f.width < 1 || f.width > limit) return problem::width;
    // A number needs its point and a digit before it within the width.
    if (f.decimals != 0 && (f.type != 'N' || f.decimals + 2 > f.width)) return problem::decimals;
    return problem::none;
}

}  // namespace

dbf::field_check dbf::check_fields(const field_def* fields, int count) {
    if (!fields || count < 1 || count > field_limit) return {field_problem::count, -1};
    for (int i = 0; i < count; ++i) {
        if (const field_problem problem = field_problem_of(fields[i]); problem != field_problem::none)
            return {problem, i};
        for (int j = 0; j < i; ++j)
            if (same_name(fields[j].name, fields[i].name)) return {field_problem::duplicate, i};
    }
    return {};
}

int dbf::fixed_width(char type) {
    switch (type) {
    case 'D': return date_width;
    case 'L': return 1;
    case 'M': return memo_field_width;
    default: return 0;
    }
}

dbf::dbf(const char* table_path) { build(table_path ? table_path : ""); }

dbf::dbf(int number) {
    const table_def* def = table_definition(number);
    if (!def) {
        // Nothing describes the table: an object without a path, which
        // refuses to open and to create.
        build("");
    } else {
        // A folder without a closing backslash gets one. An empty folder gets none, so the file
        // name then stands alone as the path.
        std::string folder = def->database ? named_value(def->database) : "";
        if (!folder.empty() && folder.back() != '\\') folder += '\\';
        build((folder + (def->file_name ? def->file_name : "")).c_str());
        // These assignments must follow build, which clears key_fields and alias and also resets
        // definition_number and wipe_deleted, set below.
        key_fields = def->key_fields;
        const char* name = def->alias ? def->alias : "";
        const std::size_t length = strnlen(name, sizeof alias - 1);
        std::memcpy(alias, name, length);
        alias[length] = '\0';
    }
    definition_number = number;
    // Tables made from a definition number have their data bytes overwritten by delete_record.
    // Tables made from a path keep them, since build leaves this at 0.
    wipe_deleted = 1;
}

void dbf::build(const char* table_path) {
    path = table_path;
    memo_path = detail::memo_path_of(path);
    table_file = std::make_unique<files>(path.c_str(), line_size);
    memo_file = std::make_unique<files>(memo_path.c_str(), line_size);
    memo_text = std::make_unique<char[]>(1);
    std::memset(alias, 0, sizeof alias);
    std::memset(memo_header, 0, sizeof memo_header);
    at_eof = at_bof = 1;
    is_open = 0;
    lock_offset = lock_length = 0;
    file_locked = 0;
    active_order = 0;
    wipe_deleted = 0;
    key_fields = nullptr;
    definition_number = -1;
    filter = accept_every_record;
    orders = std::make_unique<List>();
    current = 0;
    oem = setting_int(SET_OEMTOANSI);
}

dbf::~dbf() { close(); }

int dbf::open(int writable) {
    if (is_open) return 1;
    open_failure_ = open_failure::table_file;
    memo_missing_ = false;
    if (!table_file || path.empty()) return fail(failure::read);
    const std::uint32_t access = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const std::uint32_t share = writable ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    if (!table_file->open(access, share, OPEN_ALWAYS, open_flags)) {
        if (writable && detail::read_only_file(path)) {
            open_failure_ = open_failure::table_read_only;
            return fail(failure::read_only);
        }
        // There, and kept from us: by another handle's sharing.
        return fail(detail::file_there(path) ? failure::locked : failure::read);
    }

    unsigned char bytes[header_size] = {};
    std::uint32_t got = 0;
    if (!platform::file_read_at(table_file->handle, 0, bytes, header_size, &got))
        open_failure_ = open_failure::unreadable;
    else if (got < static_cast<std::uint32_t>(header_size) || (bytes[0] != version_plain && bytes[0] != version_memo))
        open_failure_ = open_failure::not_a_table;
    else
        open_failure_ = open_failure::none;
    header = decode_header(bytes);
    if (open_failure_ == open_failure::none && header.version == version_memo) {
        // Only create makes a memo file: one that is not there stays so,
        // and its texts are then missing, never empty.
        memo_path = detail::existing_in_any_case(memo_path);
        memo_file->attach(memo_path.c_str());
        if (!memo_file->open(access, share, OPEN_EXISTING, open_flags)) {
            if (!detail::file_there(memo_path))
                memo_missing_ = true;
            else if (writable && detail::read_only_file(memo_path))
                open_failure_ = open_failure::memo_read_only;
            else
                open_failure_ = open_failure::memo_file;
        }
    }
    if (open_failure_ == open_failure::none) open_failure_ = load_structure();
    if (open_failure_ != open_failure::none) {
        memo_file->close();
        table_file->close();
        header = {};
        memo_missing_ = false;
        switch (open_failure_) {
        case open_failure::not_a_table: return fail(failure::not_a_table);
        case open_failure::memo_read_only: return fail(failure::read_only);
        case open_failure::unreadable: return fail(failure::locked);
        default: return fail(detail::file_there(memo_path) ? failure::locked : failure::read);
        }
    }
    if (header.version == version_memo) memo_text = std::make_unique<char[]>(memo_text_size);
    switch (language_code_page(header.reserved[language_offset - reserved_offset])) {
    case 852: oem = 1; break;
    case 1250: oem = 0; break;
    default: break;  // SET_OEMTOANSI decides, as it did at construction
    }
    writable_ = writable != 0;
    is_open = 1;
    if (header.record_count > 0) {
        go_top();
    } else {
        std::memset(record.get(), 0, static_cast<std::size_t>(header.record_length) + 1);
        current = 0;
        at_eof = at_bof = 1;
    }
    return 1;
}

// Reads the descriptors and lays out the record. Refuses a header whose
// numbers would put fields outside the record or the descriptors outside
// the file. The fields are the descriptors before the first 0x0D: other
// programs may leave bytes between it and the first record.
dbf::open_failure dbf::load_structure() {
    const int header_length = header.header_length;
    const int length = header.record_length;
    const std::uint32_t size = table_file->file_length();
    if (size == INVALID_FILE_SIZE) return open_failure::unreadable;
    if (header_length < smallest_header_length || static_cast<std::uint32_t>(header_length) > size || length < 2)
        return open_failure::not_a_table;
    const int room = (header_length - header_size) / descriptor_size;
    auto read_descriptors = std::make_unique<unsigned char[]>(static_cast<std::size_t>(room) * descriptor_size);
    // The descriptors lie inside the file: a read that fails is kept from
    // them by another handle's lock.
    if (!read_at(*table_file, header_size, read_descriptors.get(),
                 static_cast<std::uint32_t>(room) * descriptor_size))
        return open_failure::unreadable;
    int n = 0;
    while (n < room && read_descriptors[static_cast<std::size_t>(n) * descriptor_size] != terminator[0]) ++n;
    if (n == 0) return open_failure::not_a_table;

    auto field_offsets = std::make_unique<int[]>(static_cast<std::size_t>(n) + 1);
    std::vector<std::unique_ptr<char[]>> texts;
    field_offsets[0] = 1;
    int end = 1;
    for (int i = 0; i < n; ++i) {
        unsigned char* d = read_descriptors.get() + static_cast<std::size_t>(i) * descriptor_size;
        if (descriptor_type(d) == 'D') put_u16(d + length_offset, date_width);
        const int width = descriptor_width(d);
        const bool numeric = is_numeric_type(descriptor_type(d));
        if (width > (numeric ? numeric_width_limit : width_limit)) return open_failure::not_a_table;
        texts.push_back(std::make_unique<char[]>(numeric ? numeric_width_limit + 1 : width + 1));
        end += width;
        field_offsets[i + 1] = i < n - 1 ? end : field_offsets[i];
    }
    if (end > length) return open_failure::not_a_table;

    const auto record_size = static_cast<std::size_t>(length) + 1;
    descriptors = std::move(read_descriptors);
    offsets = std::move(field_offsets);
    values = std::move(texts);
    record = std::make_unique<char[]>(record_size);
    step_buffer_ = std::make_unique<char[]>(record_size);
    record_text_ = std::make_unique<char[]>(record_size);
    blank = std::make_unique<char[]>(record_size);
    std::memset(blank.get(), live_flag, static_cast<std::size_t>(length));
    blank[length] = '\0';
    field_count.value = static_cast<std::int16_t>(n);
    loaded_ = 0;
    return open_failure::none;
}

void dbf::release_structure() {
    descriptors.reset();
    offsets.reset();
    record.reset();
    blank.reset();
    step_buffer_.reset();
    record_text_.reset();
    field_count.value = 0;
}

int dbf::open_or_create() {
    // The definition is needed only when the file has to be made; an existing path goes straight
    // to open.
    if (!path_exists(path.c_str())) {
        const table_def* def = table_definition(definition_number);
        if (!def || !def->fields) return 0;
        int count = 0;
        while (def->fields[count].type != '\0') ++count;
        create(def->fields, count);
    }
    return open(1);
}

int dbf::create(const field_def* fields, int count) {
    if (check_fields(fields, count).problem != field_problem::none) return fail(failure::bad_fields);
    return create_table(fields, count, nullptr);
}

// `reserved`: header bytes 12-31 to write (a copy's, whose fields are
// another table's as they are); null: zeros and the language byte of the
// code page that `oem` gives.
int dbf::create_table(const field_def* fields, int count, const unsigned char* reserved) {
    if (!fields || count < 1 || count > field_limit) return fail(failure::bad_fields);
    if (path.empty()) return fail(failure::write);
    table_header h;
    if (reserved)
        std::memcpy(h.reserved, reserved, sizeof h.reserved);
    else
        h.reserved[language_offset - reserved_offset] = oem ? language_852 : language_1250;
    const bool memo = has_memo_field(fields, count);
    h.version = memo ? version_memo : version_plain;
    const platform::local_time today = platform::local_now();
    h.update_year = static_cast<std::uint8_t>(today.year % 100);
    h.update_month = static_cast<std::uint8_t>(today.month);
    h.update_day = static_cast<std::uint8_t>(today.day);
    h.header_length = static_cast<std::int16_t>(header_size * (count + 1) + 2);
    int length = 1;
    for (int i = 0; i < count; ++i) length += fields[i].width;
    h.record_length = static_cast<std::int16_t>(length);

    std::vector<unsigned char> bytes(static_cast<std::size_t>(header_size) * (count + 1));
    encode_header(h, bytes.data());
    std::uint32_t displacement = 1;
    for (int i = 0; i < count; ++i) {
        encode_descriptor(fields[i], displacement, bytes.data() + header_size * (i + 1));
        displacement += fields[i].width % 256u;
    }

    files table(path.c_str(), line_size);
    if (!table.open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        return fail(detail::read_only_file(path) ? failure::read_only : failure::write);
    if (!write_whole(table, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return fail(failure::write);
    if (memo) {
        // A memo file of another letter case is the one Windows would
        // replace.
        files memo_out(detail::existing_in_any_case(memo_path).c_str(), line_size);
        unsigned char block[block_size] = {};
        put_u32(block, 1);
        block[memo_version_offset] = memo_version;
        if (!memo_out.open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL))
            return fail(detail::read_only_file(memo_out.file_path) ? failure::read_only : failure::write);
        if (!write_whole(memo_out, block, block_size)) return fail(failure::write);
    }
    if (!write_whole(table, terminator, sizeof terminator) || !table.close()) return fail(failure::write);
    log_message(("Database file create : " + path).c_str());
    return 1;
}

int dbf::close() {
    values.clear();
    if (!table_file) return 1;
    memo_file.reset();
    table_file.reset();
    path.clear();
    memo_path.clear();
    memo_text.reset();
    std::memset(alias, 0, sizeof alias);
    orders.reset();
    if (is_open) release_structure();
    at_eof = at_bof = 0;
    is_open = 0;
    writable_ = memo_missing_ = appended_known_ = false;
    file_locked = 0;
    lock_length = 0;
    return 1;
}

int dbf::remove_file(const char* file_path) { return file_path && platform::delete_file(file_path) ? 1 : 0; }

}  // namespace velkor
