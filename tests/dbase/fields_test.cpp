// Field texts: reading them, storing them in each field's form, and the
// field information.
#include <cstring>

#include "dbase/dbf.h"
#include "platform/w1250.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

class Fields : public test::DbfTest {
protected:
    // An open table with one record of C 5, N 6.2, D, L, N 5.0, M.
    std::unique_ptr<dbf> open_table() {
        const std::string p = create("f.dbf", {{"TEXT", 'C', 5, 0, nullptr},
                                               {"AMOUNT", 'N', 6, 2, nullptr},
                                               {"DAY", 'D', 8, 0, nullptr},
                                               {"FLAG", 'L', 1, 0, nullptr},
                                               {"WHOLE", 'N', 5, 0, nullptr},
                                               {"NOTE", 'M', 10, 0, nullptr}});
        auto table = std::make_unique<dbf>(p.c_str());
        EXPECT_EQ(table->open(1), 1);
        append_rows(*table, {{}});
        return table;
    }
    static std::string stored(dbf& t, int i) {
        return std::string(t.record.get() + t.field_offset(i), t.field_info(i)->width);
    }
};

TEST_F(Fields, PutFieldStoresEachTypeInItsForm) {
    setting_by_index(SET_OEMTOANSI, "0");
    auto table = open_table();
    struct put_case {
        int field;
        const char* text;
        std::string stored;
    };
    const put_case cases[] = {
        {0, "abcdefg", "abcde"},
        {0, "ab", "ab   "},
        {0, "", "     "},
        {1, "3.14159", "  3.14"},
        {1, "abc", "  0.00"},
        {1, "-1.5", " -1.50"},
        {1, "  12e1x", "120.00"},
        {1, "0.125", "  0.12"},          // ties to even
        {1, "123456.5", "  0.00"},       // too wide: zero in the field's form
        {1, "1e5000", "  0.00"},         // no finite number
        {4, "1234567", "    0"},         // too wide whole numbers are not cut
        {4, "42.5", "   42"},
        {4, "-4", "   -4"},
        {2, "2024.02.29", "20240229"},
        {2, "2024-02-29", "20240229"},
        {2, "2023-02-29", "        "},   // no such day
        {2, "", "        "},
        {2, "2024031", std::string("2024031\0", 8)},  // seven digits of a real date
        {2, "x20240315y9", "20240315"},  // at most eight digits
        {3, "yes", "T"},
        {3, "True", "T"},
        {3, "t", "T"},
        {3, "Y", "T"},
        {3, "1", "F"},
        {3, "", "F"},
        {3, "no", "F"},
        {5, "12", std::string("12\0\0\0\0\0\0\0\0", 10)},
        {5, "         7", "         7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " text \"" << c.text << "\"");
        EXPECT_EQ(table->put_field(c.field, c.text), 1);
        EXPECT_EQ(test::hex(stored(*table, c.field)), test::hex(c.stored));
    }
    // Character fields read back untrimmed.
    table->put_field(0, "ab");
    EXPECT_STREQ(table->field_text(0), "ab   ");
    table->put_field(1, "2.5");
    EXPECT_STREQ(table->field_text(1), "  2.50");
}

TEST_F(Fields, OemTablesConvertAtTheField) {
    setting_by_index(SET_OEMTOANSI, "1");
    auto table = open_table();
    ASSERT_EQ(table->oem, 1);
    const char* name = "Őrző"_w1250;
    table->put_field(0, name);
    // Ő, r, z, ő in code page 852, and a space.
    EXPECT_EQ(test::hex(stored(*table, 0)), "8A 72 7A 8B 20");
    EXPECT_EQ(std::string(table->field_text(0)), std::string(name) + " ");
    EXPECT_EQ(std::string(name), "Őrző"_w1250);  // the caller's text is not changed

    ASSERT_EQ(table->set_record_text(" \x8Arz\x8B"), 1);  // taken as ANSI: converted to OEM
    EXPECT_EQ(static_cast<unsigned char>(table->record[1]), 0xE6u);  // Š in 852
    EXPECT_EQ(std::string(table->record_text()).substr(0, 1), "\x8A");
}

TEST_F(Fields, RecordTextIsTheRecordWithoutItsFlag) {
    setting_by_index(SET_OEMTOANSI, "0");
    auto table = open_table();
    ASSERT_EQ(table->set_record_text("*abc"), 1);
    EXPECT_EQ(table->is_deleted(), 1);
    EXPECT_STREQ(table->record_text(), "abc");
    EXPECT_EQ(table->record[4], '\0');  // a shorter text leaves NUL bytes
    EXPECT_EQ(table->record[table->record_length() - 1], '\0');
    table->put_field(0, "hello");
    EXPECT_EQ(std::string(table->record_text()).substr(0, 5), "hello");
}

TEST_F(Fields, FieldInformationAndNames) {
    auto table = open_table();
    EXPECT_EQ(table->field_index("amount"), 1);
    EXPECT_EQ(table->field_index("Note"), 5);
    for (const char* unknown : {"AMOUN", "AMOUNT ", "", "X"}) EXPECT_EQ(table->field_index(unknown), -1) << unknown;

    const field_def* info = table->field_info(1);
    EXPECT_STREQ(info->name, "AMOUNT");
    EXPECT_EQ(info->type, 'N');
    EXPECT_EQ(info->width, 6);
    EXPECT_EQ(info->decimals, 2);
    EXPECT_STREQ(info->heading, "");
    // One shared record: the next call overwrites it.
    EXPECT_EQ(table->field_info(0), info);
    EXPECT_STREQ(info->name, "TEXT");

    EXPECT_EQ(table->field_count(), 6);
    EXPECT_EQ(table->field_count, 6);
    EXPECT_EQ(table->record_length(), 1 + 5 + 6 + 8 + 1 + 5 + 10);
    EXPECT_EQ(table->field_offset(2), 12);
    EXPECT_EQ(table->has_memo(), 1);
    EXPECT_EQ(table->key_length("TEXT+AMOUNT"), 11);
    EXPECT_EQ(table->key_length("TEXT AMOUNT+DAY"), 19);
    EXPECT_EQ(table->key_length("TEXT+NONE++"), 5);
}

// Numbers outside the fields: callers pass -1 for "no field"; any other
// outside number answers the same as -1.
TEST_F(Fields, NumbersOutsideTheFieldsGiveNothing) {
    auto table = open_table();
    const std::string before(table->record.get(), table->record_length());
    for (int i : {-1, -2, 6, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(table->field_text(i), "");
        EXPECT_EQ(table->put_field(i, "x"), 0);
        EXPECT_EQ(table->field_type(i), '\0');
        EXPECT_EQ(table->field_offset(i), -1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(table->descriptor(i)), 32), test::zeros(32));
        const field_def* info = table->field_info(i);
        EXPECT_STREQ(info->name, "");
        EXPECT_EQ(info->type, '\0');
        EXPECT_EQ(info->width, 0);
    }
    EXPECT_EQ(std::string(table->record.get(), table->record_length()), before);
}

TEST_F(Fields, AppendValuesFillsTheFirstEightFields) {
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string p = create("eight.dbf", test::plain_fields());
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    ASSERT_EQ(table.lock_file(), 1);
    ASSERT_EQ(table.append_values("", "", "", "", "", "", "", ""), 1);
    const std::string blank(static_cast<std::size_t>(table.record_length()), ' ');
    EXPECT_EQ(std::string(table.record.get(), blank.size()), blank);
    EXPECT_EQ(file_bytes("eight.dbf").substr(static_cast<std::size_t>(table.header.header_length)), blank);

    ASSERT_EQ(table.append_values("Ann", "2", "", "y"), 1);
    EXPECT_STREQ(table.field_text(0), "Ann       ");
    EXPECT_STREQ(table.field_text(1), "  2.00");
    EXPECT_STREQ(table.field_text(2), "        ");
    EXPECT_STREQ(table.field_text(3), "T");
    EXPECT_EQ(table.record_number(), 2);
    // The record is not written.
    EXPECT_EQ(file_bytes("eight.dbf").substr(static_cast<std::size_t>(table.header.header_length)), blank + blank);
    EXPECT_EQ(table.append_values("x"), 1);
    table.unlock();
    EXPECT_EQ(table.append_values("x"), 0);  // without the table lock
    EXPECT_EQ(table.record_count(), 3);
}

}  // namespace
}  // namespace velkor
