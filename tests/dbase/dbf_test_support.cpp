/*
 * Builds table files byte by byte for tests that need exact or deliberately odd input, and fills
 * and reads real tables through the dbf class. Numbers are written lowest byte first, and the byte
 * helpers are joined into descriptors and then a whole image. The table helpers report failures
 * through the test macros, so they work only inside a running test.
 */
#include "tests/dbase/dbf_test_support.h"

#include "platform/codepage.h"

namespace velkor::test {

std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string le32(std::uint32_t v) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

std::string padded(std::string_view text, std::size_t size) {
    std::string out(text.substr(0, size));
    out.resize(size, '\0');
    return out;
}

// Makes 32 bytes: 11 + 1 + 4 + 2 + 14. A wide length uses the decimals byte as its high byte, so
// 300 is stored as 2C 01.
std::string descriptor_bytes(const descriptor_spec& d, std::uint32_t displacement) {
    std::string out = padded(d.name, 11);
    out += d.type;
    out += le32(displacement);
    if (d.wide)
        out += le16(static_cast<std::uint16_t>(d.length));
    else
        out += std::string{static_cast<char>(d.length), static_cast<char>(d.decimals)};
    out.append(14, '\0');
    return out;
}

// A negative header or record length is computed from the fields; other values are written as
// given, even if they do not fit the contents.
std::string table_image::bytes() const {
    int widths = 0;
    for (const auto& f : fields) widths += f.length;
    const int n = static_cast<int>(fields.size());
    const int hl = header_length >= 0 ? header_length : 32 + 32 * n + terminator_bytes;
    const int rl = record_length >= 0 ? record_length : 1 + widths;
    std::string out;
    out += static_cast<char>(version);
    out += std::string{24, 3, 15};
    out += le32(static_cast<std::uint32_t>(record_count));
    out += le16(static_cast<std::uint16_t>(hl)) + le16(static_cast<std::uint16_t>(rl)) + zeros(20);
    // Offset 0 is the deletion flag, so fields of widths 10 and 6 start at 1 and 11.
    std::uint32_t displacement = 1;
    for (const auto& f : fields) {
        out += descriptor_bytes(f, displacement);
        displacement += static_cast<std::uint32_t>(f.length);
    }
    out += terminator_bytes == 2 ? std::string("\x0D\x00", 2) : std::string("\x0D");
    return out + records;
}

std::string DbfTest::create(std::string_view name, const std::vector<field_def>& fields) const {
    const std::string p = path(name);
    dbf table(p.c_str());
    EXPECT_EQ(table.create(fields.data(), static_cast<int>(fields.size())), 1) << p;
    return p;
}

// Memo texts are written after their record. Fields missing from a short row, and empty memo
// texts, stay blank.
void DbfTest::append_rows(dbf& table, const std::vector<std::vector<std::string>>& rows) {
    ASSERT_EQ(table.lock_file(), 1);
    for (const auto& row : rows) {
        ASSERT_EQ(table.append_blank(), 1);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (table.field_type(static_cast<int>(i)) != 'M') table.put_field(static_cast<int>(i), row[i].c_str());
        ASSERT_EQ(table.write_record(), 1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (table.field_type(static_cast<int>(i)) == 'M' && !row[i].empty()) {
                ASSERT_EQ(table.write_memo(static_cast<int>(i), row[i].c_str()), 1);
            }
        }
    }
    ASSERT_EQ(table.unlock(), 1);
}

std::vector<std::string> column(dbf& table, int i) {
    std::vector<std::string> texts;
    for (table.go_top(); !table.is_eof(); table.skip(1)) {
        std::string text = table.field_text(i);
        if (table.field_type(i) == 'M') text = table.read_memo(text.c_str());
        // For an all-blank text the search gives npos, and adding 1 wraps to 0, so everything is
        // erased.
        text.erase(text.find_last_not_of(' ') + 1);
        texts.push_back(text);
    }
    return texts;
}

std::string ansi(std::string_view utf8) { return platform::utf8_to_ansi(utf8); }

std::vector<field_def> plain_fields() {
    return {{"NAME", 'C', 10, 0, nullptr}, {"QTY", 'N', 6, 2, nullptr}, {"BORN", 'D', 8, 0, nullptr},
            {"OK", 'L', 1, 0, nullptr}};
}

std::vector<field_def> memo_fields() {
    auto fields = plain_fields();
    fields.push_back({"NOTE", 'M', 10, 0, nullptr});
    return fields;
}

}  // namespace velkor::test
