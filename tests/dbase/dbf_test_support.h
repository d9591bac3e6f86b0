// Helpers of the table engine's tests: tables made by the engine, table files
// put together byte by byte, and the bytes of what the engine wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf.h"
#include "tests/support/table_images.h"
#include "tests/support/test_support.h"
#include "text/settings.h"

namespace velkor::test {

// The fixture of the engine's suites: a scratch folder, and the settings
// put back after each test.
class DbfTest : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
    void TearDown() override { reset_settings(); }

    std::string path(std::string_view name) const { return dir.file(name); }
    std::string file_bytes(std::string_view name) const { return read_file(dir.path() / std::string(name)); }
    void put_file(std::string_view name, std::string_view bytes) const {
        write_file(dir.path() / std::string(name), bytes);
    }

    // Creates the table with the engine; fails the test when it cannot.
    std::string create(std::string_view name, const std::vector<field_def>& fields) const;
    // Appends one record per row under the table lock: a text per field,
    // memo fields through write_memo. The table must be open for writing.
    static void append_rows(dbf& table, const std::vector<std::vector<std::string>>& rows);

    scratch_dir dir;
};

// The text of field i in every visible record, in order, its trailing
// spaces taken off (memo fields: their memo text).
std::vector<std::string> column(dbf& table, int i);

// Windows-1250 from the UTF-8 of the test sources.
std::string ansi(std::string_view utf8);

// Fields of the usual test table: NAME C 10, QTY N 6.2, BORN D, OK L.
std::vector<field_def> plain_fields();
// The same and NOTE M.
std::vector<field_def> memo_fields();

}  // namespace velkor::test
