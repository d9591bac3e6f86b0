/*
 * Builds the tables that the engine's tests work on and reads their columns back as plain strings.
 * create leaves a closed file and returns its path, so a test opens its own dbf on it. append_rows
 * then fills the table through that object, and column walks its visible records. The field lists
 * give tests a common layout.
 */
#include "tests/dbase/dbf_test_support.h"

#include "platform/codepage.h"

namespace velkor::test {

std::string DbfTest::create(std::string_view name, const std::vector<field_def>& fields) const {
    const std::string p = path(name);
    dbf table(p.c_str());
    EXPECT_EQ(table.create(fields.data(), static_cast<int>(fields.size())), 1) << p;
    return p;
}

void DbfTest::append_rows(dbf& table, const std::vector<std::vector<std::string>>& rows) {
    ASSERT_EQ(table.lock_file(), 1);
    for (const auto& row : rows) {
        ASSERT_EQ(table.append_blank(), 1);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (table.field_type(static_cast<int>(i)) != 'M') table.put_field(static_cast<int>(i), row[i].c_str());
        ASSERT_EQ(table.write_record(), 1);
        // write_memo puts the block number into the record on disk itself, so no second
        // write_record follows.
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
        // For a text of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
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
