// The fixture of velkor-dbf's in-process tests: a scratch folder with a
// table path in it, and the tool's commands run with their output caught.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "text/settings.h"
#include "tools/dbf_tool/dbf_tool.h"

namespace velkor::test {

class text_output final : public dbf_tool::output {
public:
    void write(std::string_view text) override { this->text += text; }
    std::string text;
};

struct result {
    int status;
    std::string out, err;
};

class DbfTool : public ::testing::Test {
protected:
    void TearDown() override { reset_settings(); }

    // Runs a command line; an argument "T" stands for the table's path.
    result run(std::vector<std::string> arguments) {
        for (auto& a : arguments)
            if (a == "T") a = table;
        text_output out, err;
        const int status = dbf_tool::run(arguments, out, err);
        return {status, out.text, err.text};
    }
    // Runs a command that must succeed and returns what it printed.
    std::string ok(const std::vector<std::string>& arguments) {
        const result r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    }
    // Runs a command that must fail with `status`, saying something that
    // holds `said`, and returns what it printed.
    std::string refused(const std::vector<std::string>& arguments, int status, const std::string& said) {
        const result r = run(arguments);
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        return r.out;
    }
    std::string bytes(const std::string& name) const { return read_file(dir.path() / name); }
    void put(const std::string& name, const std::string& content) const { write_file(dir.path() / name, content); }

    scratch_dir dir;
    std::string table = dir.file("people.dbf");
};

}  // namespace velkor::test
