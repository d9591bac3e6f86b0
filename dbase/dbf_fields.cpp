// Fields of the current record as text: what each field holds, and storing
// a text in a field's form. Only the record buffer changes here;
// write_record stores it.
#include <cmath>
#include <cstring>

#include "dbase/dbf.h"
#include "platform/codepage.h"
#include "values/date.h"
#include "values/number_text.h"

namespace velkor {

using namespace dbase_format;

namespace {

// put_field's work buffer, shared by every table: the widest field and a NUL.
constexpr std::size_t work_size = 260;

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(const unsigned char* stored, const char* name) {
    const std::size_t length = strnlen(reinterpret_cast<const char*>(stored), name_size);
    if (std::strlen(name) != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (ascii_upper(static_cast<char>(stored[i])) != ascii_upper(name[i])) return false;
    return true;
}

// The first `count` bytes of the text, in the stored code page.
void stored_form(const char* text, std::size_t count, bool oem, char* out) {
    std::memcpy(out, text, count);
    out[count] = '\0';
    if (oem) platform::ansi_to_oem(out, out);
}

// The rendering of a number in its field. A value that the field cannot hold
// (too wide, or not a number at all) is stored as zero in the field's form,
// never cut to its first digits and never as a left-over "0.00" that leaves
// NUL bytes in the field.
const char* numeric_form(const char* text, int width, int decimals) {
    const long double value = parse_decimal(text);
    return format_fixed(number_fits(value, width, decimals) ? value : 0.0L, width, decimals);
}

}  // namespace

// format_fixed pads a value to the width; a text of another length is its
// zero replacement (decimals > 0) or a number wider than the field.
bool number_fits(long double value, int width, int decimals) {
    return std::isfinite(value) && std::strlen(format_fixed(value, width, decimals)) == static_cast<std::size_t>(width);
}

int dbf::field_width(int i) const {
    return descriptor_width(descriptors.get() + static_cast<std::size_t>(i) * descriptor_size);
}

int dbf::field_index(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < field_count; ++i)
        if (same_name(descriptor(i), name)) return i;
    return -1;
}

field_def* dbf::field_info(int i) const {
    static field_def shared;
    shared = field_def{};
    shared.heading = "";
    if (i >= 0 && i < field_count) {
        const unsigned char* d = descriptor(i);
        std::memcpy(shared.name, d, strnlen(reinterpret_cast<const char*>(d), name_length));
        shared.type = descriptor_type(d);
        shared.width = static_cast<std::uint16_t>(field_width(i));
        shared.decimals = static_cast<std::uint8_t>(is_numeric_type(shared.type) ? descriptor_decimals(d) : 0);
    }
    return &shared;
}

char dbf::field_type(int i) const { return i >= 0 && i < field_count ? descriptor_type(descriptor(i)) : '\0'; }

int dbf::field_offset(int i) const { return i >= 0 && i < field_count ? offsets[i] : -1; }

const unsigned char* dbf::descriptor(int i) const {
    static const unsigned char none[descriptor_size] = {};
    if (i < 0 || i >= field_count) return none;
    return descriptors.get() + static_cast<std::size_t>(i) * descriptor_size;
}

int dbf::has_memo() const {
    for (int i = 0; i < field_count; ++i)
        if (field_type(i) == 'M') return 1;
    return 0;
}

int dbf::key_length(const char* expression) const {
    if (!expression) return 0;
    int total = 0;
    std::string name;
    for (const char* p = expression;; ++p) {
        if (*p == '\0' || *p == ' ' || *p == '+') {
            if (!name.empty()) total += field_info(field_index(name.c_str()))->width;
            name.clear();
            if (*p == '\0') break;
        } else {
            name += *p;
        }
    }
    return total;
}

const char* dbf::field_text(int i) {
    if (i < 0 || i >= field_count) return "";
    const auto width = static_cast<std::size_t>(field_width(i));
    char* text = values[static_cast<std::size_t>(i)].get();
    std::memcpy(text, record.get() + offsets[i], width);
    text[width] = '\0';
    if (oem) platform::oem_to_ansi(text, text);
    return text;
}

int dbf::put_field(int i, const char* text) {
    if (i < 0 || i >= field_count || !is_known_type(field_type(i))) return fail(failure::bad_value);
    if (!text) text = "";
    static char work[work_size];
    const field_def& info = *field_info(i);
    const std::size_t width = info.width;
    std::memset(work, ' ', width);
    work[width] = '\0';

    switch (info.type) {
    case 'N':
    case 'F': {
        const char* rendered = numeric_form(text, static_cast<int>(width), info.decimals);
        const std::size_t length = strnlen(rendered, work_size - 1);
        std::memcpy(work, rendered, length);
        work[length] = '\0';
        break;
    }
    case 'L':
        work[0] = text[0] != '\0' && std::strchr("yYtT", text[0]) ? 'T' : 'F';
        break;
    case 'D': {
        std::size_t digits = 0;
        for (const char* p = text; *p && digits < 8; ++p)
            if (*p >= '0' && *p <= '9') work[digits++] = *p;
        work[digits] = '\0';
        Date date(0);
        date = work;
        if (!date.is_set()) {
            std::memset(work, ' ', width);
            work[width] = '\0';
        }
        break;
    }
    case 'C': {
        char stored[work_size];
        const std::size_t length = strnlen(text, width);
        stored_form(text, length, oem, stored);
        std::memcpy(work, stored, length);
        break;
    }
    default: {
        // Memo fields: the text as it is, NUL bytes after it.
        char stored[work_size];
        const std::size_t length = strnlen(text, width);
        stored_form(text, length, oem, stored);
        std::memset(work, 0, width + 1);
        std::memcpy(work, stored, length);
        break;
    }
    }

    char* field = record.get() + offsets[i];
    const std::size_t length = strnlen(work, width);
    std::memcpy(field, work, length);
    std::memset(field + length, 0, width - length);
    return 1;
}

const char* dbf::record_text() {
    if (!is_open) return "";
    const auto length = static_cast<std::size_t>(header.record_length) - 1;
    std::memcpy(record_text_.get(), record.get() + 1, length);
    record_text_[length] = '\0';
    if (oem) platform::oem_to_ansi(record_text_.get(), record_text_.get());
    return record_text_.get();
}

int dbf::set_record_text(const char* text) {
    if (!is_open) return 0;
    if (!text) text = "";
    const auto length = static_cast<std::size_t>(header.record_length);
    const std::size_t given = strnlen(text, length);
    std::memset(record.get(), 0, length + 1);
    std::memcpy(record.get(), text, given);
    if (oem) platform::ansi_to_oem(record.get(), record.get());
    return 1;
}

}  // namespace velkor
