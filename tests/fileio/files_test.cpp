#include "fileio/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/w1250.h"
#include "tests/support/test_support.h"
#include "text/settings.h"

namespace velkor {
namespace {

constexpr std::uint32_t read_write = GENERIC_READ | GENERIC_WRITE;
constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

class Files : public ::testing::Test {
protected:
    void TearDown() override { reset_settings(); }

    // A file of `bytes` in the scratch folder, opened read and write.
    std::unique_ptr<files> opened(std::string_view bytes, int line_size = 512, std::string_view name = "f.txt") {
        test::write_file(dir.path() / std::string(name), bytes);
        auto f = std::make_unique<files>(dir.file(name).c_str(), line_size);
        EXPECT_EQ(f->open(read_write, share_all, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL), 1);
        return f;
    }
    std::string contents(std::string_view name = "f.txt") { return test::read_file(dir.path() / std::string(name)); }

    test::scratch_dir dir;
};

TEST_F(Files, ConstructionSetsTheDefaults) {
    files f("x.dbf", 512);
    EXPECT_EQ(f.handle, nullptr);
    EXPECT_EQ(f.utf8_mode, 0);
    EXPECT_EQ(std::string(f.separator), "\r\n");
    EXPECT_EQ(f.separator_length, 2);
    EXPECT_EQ(f.at_end(), 0);
    EXPECT_EQ(f.at_start(), 0);
    EXPECT_EQ(f.key, nullptr);
    EXPECT_EQ(test::hex(f.bom), "EF BB BF");
    EXPECT_EQ(std::string(f.file_path), "x.dbf");
    EXPECT_EQ(f.line_size, 512);
    EXPECT_EQ(std::string(f.last_line()), "");
    EXPECT_EQ(f.close(), 0);
}

TEST_F(Files, OpenMissingFile) {
    files missing(dir.file("none.xml").c_str(), 512);
    EXPECT_EQ(missing.open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL), 0);
    EXPECT_EQ(missing.handle, nullptr);
    EXPECT_EQ(missing.at_end(), 1);
    EXPECT_EQ(missing.at_start(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.xml"));

    // What the document loader asks for: a missing path becomes an empty file.
    files created(dir.file("new.xml").c_str(), 512);
    EXPECT_EQ(created.open(GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS,
                           FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL), 1);
    EXPECT_NE(created.handle, nullptr);
    EXPECT_EQ(created.at_end(), 1);
    EXPECT_EQ(created.at_start(), 1);
    EXPECT_EQ(created.file_length(), 0u);
    EXPECT_EQ(created.close(), 1);
    EXPECT_EQ(created.handle, nullptr);
    EXPECT_EQ(created.close(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "new.xml"));
}

TEST_F(Files, OpenNonEmptyFileLeavesTheFlags) {
    auto f = opened("abc");
    EXPECT_EQ(f->at_end(), 0);
    EXPECT_EQ(f->at_start(), 0);
    EXPECT_EQ(f->file_length(), 3u);
    // After a failed open the flags stay set until a read clears them.
    f->attach(dir.file("none").c_str());
    EXPECT_EQ(f->handle, nullptr);
    EXPECT_EQ(f->open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), 0);
    f->attach(dir.file("f.txt").c_str());
    EXPECT_EQ(f->open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), 1);
    EXPECT_EQ(f->at_end(), 1);
    char b[4] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(f->read_bytes(b, 2, &got), 1);
    EXPECT_EQ(f->at_end(), 0);
    EXPECT_EQ(f->at_start(), 0);
}

TEST_F(Files, ReadBytesAndTheEnd) {
    auto f = opened("hello");
    char b[8] = {};
    std::uint32_t got = 99;
    EXPECT_EQ(f->read_bytes(b, 3, &got), 1);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(b, 3), "hel");
    EXPECT_EQ(f->read_bytes(b, 8, &got), 1);  // fewer than asked: not yet the end
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(f->at_end(), 0);
    EXPECT_EQ(f->read_bytes(b, 8, &got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(f->at_end(), 1);
    // Seeking does not clear the flag; a position past the end is the end too.
    EXPECT_EQ(f->seek(0, FILE_BEGIN), 0u);
    EXPECT_EQ(f->at_end(), 1);
    EXPECT_EQ(f->seek(10, FILE_END), 15u);
    EXPECT_EQ(f->read_bytes(b, 1, &got), 0);
    EXPECT_EQ(f->at_end(), 1);
}

}  // namespace
}  // namespace velkor
