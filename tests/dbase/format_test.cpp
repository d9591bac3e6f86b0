// The bytes the engine writes, and what it accepts when it opens a file.
#include <cstdio>
#include <filesystem>

#include "dbase/dbf.h"
#include "platform/clock.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

using test::le16;
using test::le32;
using test::padded;
using test::zeros;

class Format : public test::DbfTest {};

// Builds the 32 bytes that describe one field: 11 of name, 1 of type, 4 of displacement, 2 of
// width and 14 zeros. width_bytes must be two bytes long: le16(20) for a plain width, or the width
// followed by the decimals, as 0x0A 0x02 for N 10.2.
std::string descriptor(const char* name, char type, std::uint32_t displacement, std::string width_bytes) {
    return padded(name, 11) + type + le32(displacement) + width_bytes + zeros(14);
}

// Compares a new table and its memo file whole, then appends two records and checks what changed.
// The sizes follow from the five fields: the header takes 32 + 5 * 32 + 2 = 194 bytes, and a
// record takes 1 + 20 + 10 + 8 + 1 + 10 = 50, the leading 1 being the deletion flag.
TEST_F(Format, CreatedTableAndMemoFileByteForByte) {
    setting_by_index(SET_OEMTOANSI, "0");
    const std::vector<field_def> fields = {{"NAME", 'C', 20, 0, nullptr}, {"QTY", 'N', 10, 2, nullptr},
                                           {"BORN", 'D', 8, 0, nullptr},  {"OK", 'L', 1, 0, nullptr},
                                           {"NOTE", 'M', 10, 0, nullptr}};
    const platform::local_time before = platform::local_now();
    const std::string p = create("t.dbf", fields);
    const platform::local_time after = platform::local_now();
    const std::string bytes = file_bytes("t.dbf");
    ASSERT_EQ(bytes.size(), 194u);

    // The creation date is today's (when the test ran across midnight, the
    // day after).
    const auto date = [](const platform::local_time& t) {
        // The header keeps the date in three bytes, the year without its century: 2024-02-29 is
        // stored as 24, 2, 29.
        return std::string{static_cast<char>(t.year % 100), static_cast<char>(t.month), static_cast<char>(t.day)};
    };
    const std::string created = bytes.substr(1, 3);
    EXPECT_TRUE(created == date(before) || created == date(after));

    // Byte 29 names code page 1250 (SET_OEMTOANSI "0").
    const std::string header =
        std::string("\x83") + created + le32(0) + le16(194) + le16(50) + zeros(17) + "\xC8" + zeros(2);
    // Displacements count from the start of the record, where the deletion flag holds byte 0: NAME
    // starts at 1, QTY at 1 + 20 = 21, BORN at 31, OK at 39 and NOTE at 40.
    const std::string descriptors = descriptor("NAME", 'C', 1, le16(20)) + descriptor("QTY", 'N', 21, "\x0A\x02") +
                                    descriptor("BORN", 'D', 31, le16(8)) + descriptor("OK", 'L', 39, le16(1)) +
                                    descriptor("NOTE", 'M', 40, le16(10));
    EXPECT_EQ(test::hex(bytes), test::hex(header + descriptors + std::string("\x0D\x00", 2)));
    EXPECT_EQ(test::hex(file_bytes("t.dbt")), test::hex(le32(1) + zeros(12) + "\x03" + zeros(495)));

    // Two records, memo texts of 5 and 600 bytes, the second record deleted.
    {
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{"Alpha", "3.14159", "2024-02-29", "yes", "hello"},
                            {"Beta", "-12", "", "", std::string(600, 'x')}});
        // append_rows leaves the last record current, so the lock and the deletion fall on Beta.
        ASSERT_EQ(table.lock_record(), 1);
        EXPECT_EQ(table.delete_record(), 1);
        table.unlock();
    }
    // The memo fields hold block numbers, 2 and 3, right-aligned in ten characters. 3.14159 is cut
    // to the field's two decimals, an empty date becomes eight spaces, an empty logical becomes F,
    // and the deleted record starts with an asterisk.
    const std::string records = std::string(" ") + std::string("Alpha").append(15, ' ') + "      3.14" +
                                "20240229" + "T" + "         2" + "*" + std::string("Beta").append(16, ' ') +
                                "    -12.00" + std::string(8, ' ') + "F" + "         3";
    const std::string table_after = file_bytes("t.dbf");
    EXPECT_EQ(test::hex(table_after.substr(0, 4)), test::hex(std::string("\x83") + created));
    EXPECT_EQ(test::hex(table_after.substr(4, 4)), test::hex(le32(2)));
    EXPECT_EQ(table_after.substr(194), records);  // no end-of-file byte after the last record

    const std::string memo = file_bytes("t.dbt");
    // The first memo lies in block 2, with block 1 left as zeros, and the second starts at block
    // 3. With its two 0x1A bytes the second takes 602 bytes and reaches into block 4, so the
    // number at the head of the file becomes 5. The last block is not filled up, which is why the
    // size is no multiple of 512.
    ASSERT_EQ(memo.size(), 3u * 512 + 602);
    EXPECT_EQ(test::hex(memo.substr(0, 512)), test::hex(le32(5) + zeros(12) + "\x03" + zeros(495)));
    EXPECT_EQ(memo.substr(512, 512), zeros(512));
    EXPECT_EQ(test::hex(memo.substr(1024, 512)), test::hex("hello\x1A\x1A" + zeros(505)));
    EXPECT_EQ(memo.substr(1536), std::string(600, 'x') + "\x1A\x1A");
}

TEST_F(Format, CreateRefusesCountsOutsideItsRangeAndTellsTheLog) {
    // The hook's lambda captures nothing, so it can reach this vector only because the vector is
    // static. Clearing it keeps the lines of an earlier run in the same process out of the
    // comparison.
    static std::vector<std::string> lines;
    lines.clear();
    const log_message_hook before = set_log_message_hook([](const char* text) { lines.emplace_back(text); });
    const std::string p = path("log.dbf");
    dbf table(p.c_str());
    const auto fields = test::plain_fields();
    EXPECT_EQ(table.create(fields.data(), 0), 0);
    std::vector<field_def> many(128, field_def{"F", 'C', 1, 0, nullptr});
    // check_fields reports repeated names as a problem, so the fields get distinct ones, F0 to
    // F127. That leaves the count as the only thing wrong with the 128 fields.
    for (std::size_t i = 0; i < many.size(); ++i) {
        std::snprintf(many[i].name, sizeof many[i].name, "F%zu", i);
    }
    EXPECT_EQ(table.create(many.data(), 128), 0);
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_EQ(table.create(many.data(), 127), 1);
    EXPECT_EQ(table.create(fields.data(), 4), 1);
    // Without this the test's hook would outlive it and go on collecting the messages of later
    // tests.
    set_log_message_hook(before);
    // Four calls leave two lines: the refused counts, 0 and 128, log nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"Database file create : " + p, "Database file create : " + p}));
    EXPECT_EQ(table.is_open, 0);
    // The last create replaced the file of 127 fields: what remains is 32 + 4 * 32 + 2 = 162
    // bytes.
    EXPECT_EQ(file_bytes("log.dbf").size(), 32u * 5 + 2);
}

// Files that the open must refuse, and what it must accept.
TEST_F(Format, OpenChecksTheHeaderAgainstTheFile) {
    // A record of these two fields takes 1 + 3 + 5 = 9 bytes, the length of one_record. The cases
    // with a record_length of 8 and 12 lie on either side of that.
    const std::vector<test::descriptor_spec> two = {{"A", 'C', 3, 0}, {"B", 'N', 5, 1}};
    const std::string one_record = " abc  1.5";
    struct open_case {
        const char* what;
        std::string bytes;
        int opens;
    };
    test::table_image good{.record_count = 1, .fields = two, .records = one_record};
    // The change is made to a copy of the good image, so the cases do not add up and each refusal
    // has one cause.
    const auto with = [&](auto change) {
        test::table_image image = good;
        change(image);
        return image.bytes();
    };
    // The width limits are tested from both sides: numeric 63 opens and 64 does not, character 255
    // opens and 256 does not. A header_length of 0x8000 is -32768 when its two bytes are read as a
    // signed number.
    const open_case cases[] = {
        {"a good table", good.bytes(), 1},
        {"a single terminator byte", with([](auto& t) { t.terminator_bytes = 1; }), 1},
        {"an end-of-file byte after the records", good.bytes() + "\x1A", 1},
        {"version 0x30", with([](auto& t) { t.version = 0x30; }), 0},
        {"version 0xF5", with([](auto& t) { t.version = 0xF5; }), 0},
        {"a header of 31 bytes", good.bytes().substr(0, 31), 0},
        {"an empty file", "", 0},
        {"header_length 64: no field", with([](auto& t) { t.header_length = 64; }), 0},
        {"header_length beyond the file", with([](auto& t) {
             t.header_length = 300;
             t.records = "";
         }), 0},
        {"header_length negative", with([](auto& t) { t.header_length = 0x8000; }), 0},
        {"record_length 1", with([](auto& t) { t.record_length = 1; }), 0},
        {"record_length shorter than the fields", with([](auto& t) { t.record_length = 8; }), 0},
        {"record_length longer than the fields", with([](auto& t) { t.record_length = 12; }), 1},
        {"a numeric field of width 64", with([](auto& t) { t.fields[1].length = 64; }), 0},
        {"a numeric field of width 63", with([](auto& t) { t.fields[1].length = 63; }), 1},
        {"a character field of width 256", with([](auto& t) {
             t.fields[0] = {"A", 'C', 256, 0, true};
         }), 0},
        {"a character field of width 255", with([](auto& t) { t.fields[0] = {"A", 'C', 255, 0, true}; }), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("t.dbf", c.bytes);
        const std::string p = path("t.dbf");
        dbf table(p.c_str());
        EXPECT_EQ(table.open(1), c.opens);
        EXPECT_EQ(table.is_open, c.opens);
        if (!c.opens) {
            // Closed again: another handle can have the file alone.
            EXPECT_EQ(table.table_file->handle, nullptr);
            // This open shares the file with nobody, so it would fail if the refused open had left
            // a handle behind.
            files alone(p.c_str(), 0);
            EXPECT_EQ(alone.open(GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0), 1);
        } else {
            EXPECT_EQ(table.field_count(), 2);
            EXPECT_EQ(table.record_count(), 1);
        }
    }
}

// The descriptor claims 10 bytes for the date, but the record has room for 8: 1 + 8 + 2 = 11.
// Taking the 10 at its word would put field C at offset 11, past the end of the record, instead of
// at 9.
TEST_F(Format, DateFieldsAreEightWideWhateverTheirDescriptorSays) {
    test::table_image image{.record_count = 1,
                            .record_length = 11,
                            .fields = {{"D", 'D', 10, 0, true}, {"C", 'C', 2, 0}},
                            .records = " 20240315xy"};
    put_file("d.dbf", image.bytes());
    const std::string p = path("d.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(0), 1);
    EXPECT_EQ(table.field_info(0)->width, 8);
    EXPECT_EQ(table.field_offset(1), 9);
    EXPECT_STREQ(table.field_text(0), "20240315");
    EXPECT_STREQ(table.field_text(1), "xy");
    // The width is corrected in the descriptor held in memory as well, where it sits at byte 16.
    EXPECT_EQ(test::hex(std::string(reinterpret_cast<const char*>(table.descriptor(0)) + 16, 2)), "08 00");
    EXPECT_EQ(file_bytes("d.dbf"), image.bytes());  // the file is not changed
}

TEST_F(Format, ThreeFieldsPutTheFirstRecordAtByte130) {
    const std::string p =
        create("three.dbf", {{"A", 'C', 4, 0, nullptr}, {"B", 'C', 4, 0, nullptr}, {"C", 'C', 4, 0, nullptr}});
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    // Three descriptors give 32 + 3 * 32 + 2 = 130, counting both bytes of the terminator.
    EXPECT_EQ(table.header.header_length, 130);
    append_rows(table, {{"aaaa", "bbbb", "cccc"}});
    EXPECT_EQ(file_bytes("three.dbf").substr(130), " aaaabbbbcccc");
}

// Byte 29 names the code page: create writes the one of `oem`, open takes
// a byte that names 852 or 1250 over SET_OEMTOANSI and leaves any other to
// the setting.
TEST_F(Format, TheLanguageByteNamesTheCodePage) {
    for (const auto& [setting, byte] : {std::pair{"1", '\x64'}, {"0", '\xC8'}}) {
        setting_by_index(SET_OEMTOANSI, setting);
        create("made.dbf", test::plain_fields());
        EXPECT_EQ(file_bytes("made.dbf")[29], byte) << setting;
    }
    struct open_case {
        unsigned char language;
        const char* setting;
        int oem;
    };
    // Where the byte decides, the setting is the opposite of the wanted result, so the answer
    // cannot have come from it. The bytes 0x00, 0x57 and 0xC9 decide nothing, and there oem equals
    // the setting.
    const open_case cases[] = {
        {0x64, "0", 1}, {0x22, "0", 1}, {0x1F, "0", 1}, {0x87, "0", 1}, {0xC8, "1", 0},
        {0x00, "1", 1}, {0x00, "0", 0}, {0x57, "1", 1}, {0xC9, "0", 0},
    };
    const std::string one_record = " \x8A\x72\x7A\x8B";  // Őrző in 852, other letters in 1250
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.language} << " " << c.setting);
        std::string bytes = test::table_image{.record_count = 1, .fields = {{"N", 'C', 4, 0}}, .records = one_record}
                                .bytes();
        bytes[29] = static_cast<char>(c.language);
        put_file("l.dbf", bytes);
        setting_by_index(SET_OEMTOANSI, c.setting);
        const std::string p = path("l.dbf");
        dbf table(p.c_str());
        ASSERT_EQ(table.open(0), 1);
        EXPECT_EQ(table.oem, c.oem);
        // With oem set, field_text converts from 852 to ANSI; otherwise the stored bytes come back
        // as they are.
        EXPECT_EQ(std::string(table.field_text(0)), c.oem ? test::ansi("Őrző") : one_record.substr(1));
    }
}

// Other programs leave bytes between the terminator and the first record:
// the fields are the descriptors before the 0x0D, the records start at
// header_length.
TEST_F(Format, APaddedHeaderHasNoPhantomFields) {
    // The image ends after its one-byte terminator, at 32 + 2 * 32 + 1 = 97 bytes. Its records
    // stay empty because the real ones must follow the padding, which is added by hand below.
    test::table_image image{.record_count = 2, .fields = {{"A", 'C', 2, 0}, {"B", 'N', 3, 0}},
                            .terminator_bytes = 1, .records = ""};
    std::string bytes = image.bytes();
    // These 63 bytes bring the header to 160 = 32 + 4 * 32, so a field count worked out from
    // header_length alone would give four fields instead of two.
    const std::string padding = "\r" + std::string(62, '\0');  // what looked like two more descriptors
    bytes += padding;
    const auto header_length = static_cast<std::uint16_t>(bytes.size());
    // Bytes 8 and 9 hold header_length. They must be patched after the padding is added, or the
    // records would be looked for at byte 97.
    bytes.replace(8, 2, le16(header_length));
    bytes += " ab  1 cd 22\x1A";
    put_file("padded.dbf", bytes);
    const std::string p = path("padded.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    EXPECT_EQ(table.field_count(), 2);
    EXPECT_EQ(test::column(table, 0), (std::vector<std::string>{"ab", "cd"}));
    // column takes off trailing spaces only, so right-aligned numbers keep their leading ones.
    EXPECT_EQ(test::column(table, 1), (std::vector<std::string>{"  1", " 22"}));
    // A terminator where the first descriptor would be: no fields, no table.
    bytes[32] = '\r';
    put_file("padded.dbf", bytes);
    dbf none(p.c_str());
    EXPECT_EQ(none.open(0), 0);
}

// F, dBase IV's floating numeric field, is read and written as N is; a
// field of a type the engine does not know keeps its bytes.
TEST_F(Format, FloatFieldsAreNumbersAndUnknownTypesAreNotWritten) {
    // The record is a flag, 8 bytes of QTY, 4 of PIC and 2 of N, which puts N at 1 + 8 + 4 = 13.
    // Its literal is split before "ab" because a hex escape takes in every hex digit after it, and
    // a and b are hex digits.
    test::table_image image{.record_count = 1,
                            .fields = {{"QTY", 'F', 8, 2}, {"PIC", 'G', 4, 0, true}, {"N", 'C', 2, 0}},
                            .records = "     1.50\x01\x02\x03\x04" "ab"};
    put_file("f.dbf", image.bytes());
    const std::string p = path("f.dbf");
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    EXPECT_EQ(table.field_info(0)->width, 8);
    EXPECT_EQ(table.field_info(0)->decimals, 2);
    EXPECT_EQ(table.field_offset(2), 13);
    EXPECT_STREQ(table.field_text(1), "\x01\x02\x03\x04");
    ASSERT_EQ(table.lock_record(), 1);
    EXPECT_EQ(table.put_field(0, "12"), 1);
    EXPECT_STREQ(table.field_text(0), "   12.00");
    EXPECT_EQ(table.put_field(0, "abc"), 1);  // as an N field takes it
    EXPECT_STREQ(table.field_text(0), "    0.00");
    // A refused value must leave the record alone: put_field answers 0, last_failure gives the
    // reason, and the four bytes read back as before.
    EXPECT_EQ(table.put_field(1, "text"), 0);
    EXPECT_EQ(table.last_failure(), dbf::failure::bad_value);
    EXPECT_STREQ(table.field_text(1), "\x01\x02\x03\x04");
    EXPECT_EQ(table.locate("QTY", "   12.00"), 0);  // numbers are not searched
}

// Runs each definition through check_fields and then through create, which must agree: a file
// appears exactly when the check finds no problem.
TEST_F(Format, CreateTakesOnlyFieldsThatEveryReaderTakesAlike) {
    using problem = dbf::field_problem;
    struct field_case {
        field_def field;
        problem wanted;
    };
    // Each refused field breaks one rule. The decimals cases show the room kept for a digit and
    // the point: N 63 takes 61 decimals, since 63 - 61 = 2, while N 4 refuses 3. TENLETTERS has
    // the ten characters that fit the 11-byte name with its closing NUL.
    const field_case cases[] = {
        {{"NAME", 'C', 10, 0, nullptr}, problem::none},
        {{"a_1", 'C', 1, 0, nullptr}, problem::none},
        {{"TENLETTERS", 'N', 63, 61, nullptr}, problem::none},
        {{"N\xC9V", 'C', 10, 0, nullptr}, problem::name},  // NÉV
        {{"1A", 'C', 10, 0, nullptr}, problem::name},
        {{"_A", 'C', 10, 0, nullptr}, problem::name},
        {{"A B", 'C', 10, 0, nullptr}, problem::name},
        {{"A+B", 'C', 10, 0, nullptr}, problem::name},
        {{"", 'C', 10, 0, nullptr}, problem::name},
        {{"A", 'F', 10, 2, nullptr}, problem::type},
        {{"A", 'X', 10, 0, nullptr}, problem::type},
        {{"A", 'C', 0, 0, nullptr}, problem::width},
        {{"A", 'C', 256, 0, nullptr}, problem::width},
        {{"A", 'N', 64, 0, nullptr}, problem::width},
        {{"A", 'D', 10, 0, nullptr}, problem::width},
        {{"A", 'L', 2, 0, nullptr}, problem::width},
        {{"A", 'M', 4, 0, nullptr}, problem::width},
        {{"A", 'N', 4, 3, nullptr}, problem::decimals},
        {{"A", 'C', 5, 2, nullptr}, problem::decimals},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.name);
        const dbf::field_check check = dbf::check_fields(&c.field, 1);
        EXPECT_EQ(check.problem, c.wanted);
        // The file of an earlier case has to go first, or the existence check below would find it
        // after a refused create.
        std::filesystem::remove(path("c.dbf"));
        dbf table(path("c.dbf").c_str());
        EXPECT_EQ(table.create(&c.field, 1), c.wanted == problem::none ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(path("c.dbf")), c.wanted == problem::none);
    }
    // A and a clash although their types differ: names are compared without regard to case, and
    // nothing else about the field counts.
    const field_def twice[] = {{"A", 'C', 1, 0, nullptr}, {"B", 'C', 1, 0, nullptr}, {"a", 'L', 1, 0, nullptr}};
    const dbf::field_check check = dbf::check_fields(twice, 3);
    EXPECT_EQ(check.problem, problem::duplicate);
    // Fields are numbered from 0, and the one reported is the later of the pair, not the one it
    // repeats.
    EXPECT_EQ(check.field, 2);
    EXPECT_EQ(dbf::check_fields(twice, 0).problem, problem::count);
}

}  // namespace
}  // namespace velkor
