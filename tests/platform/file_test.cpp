#include "platform/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fileio/files.h"
#include "platform/w1250.h"
#include "tests/platform/peer_process.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

constexpr std::uint32_t R = GENERIC_READ;
constexpr std::uint32_t W = GENERIC_WRITE;
constexpr std::uint32_t RW = GENERIC_READ | GENERIC_WRITE;
constexpr std::uint32_t share_none = 0;
constexpr std::uint32_t share_r = FILE_SHARE_READ;
constexpr std::uint32_t share_w = FILE_SHARE_WRITE;
constexpr std::uint32_t share_rw = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Closes on every way out of a test.
struct handle_guard {
    file_handle file;
    ~handle_guard() {
        if (file) file_close(file);
    }
    operator file_handle() const { return file; }
};

class FileTest : public ::testing::Test {
protected:
    FileTest() : path(dir.file("data.bin")) { test::write_file(dir.path() / "data.bin", "0123456789abcdefghij"); }

    file_handle open(std::uint32_t access, std::uint32_t share, std::uint32_t disposition = OPEN_EXISTING) {
        return file_open(path.c_str(), access, share, disposition, FILE_ATTRIBUTE_NORMAL);
    }
    static std::string command(const char* verb, int slot, std::uint32_t a, std::uint32_t b) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d %lu %lu", verb, slot, static_cast<unsigned long>(a),
                      static_cast<unsigned long>(b));
        return text;
    }
    std::string open_command(int slot, std::uint32_t access, std::uint32_t share,
                             std::uint32_t disposition = OPEN_EXISTING) {
        char text[64];
        std::snprintf(text, sizeof text, "open %d 0x%lX %lu %lu ", slot, static_cast<unsigned long>(access),
                      static_cast<unsigned long>(share), static_cast<unsigned long>(disposition));
        return text + path;
    }

    test::scratch_dir dir;
    std::string path;
};

// Which second open the first one allows, by the Windows sharing rules.
struct sharing_case {
    std::uint32_t first_access, first_share, second_access, second_share;
    bool second_opens;
};

constexpr sharing_case sharing_cases[] = {
    {R, share_r, R, share_rw, true},      // readers together
    {R, share_r, W, share_rw, false},     // the first keeps writers out
    {R, share_r, RW, share_rw, false},
    {W, share_rw, R, share_r, false},     // a writer is open: the second cannot deny writing
    {RW, share_rw, RW, share_rw, true},   // both share everything
    {R, share_none, R, share_rw, false},  // the first keeps everyone out
    {W, share_w, R, share_rw, false},     // the first keeps readers out...
    {W, share_w, W, share_w, true},       // ...but not writers
    {R, share_rw, R, share_w, false},     // a reader is open: the second cannot deny reading
    {0, share_none, RW, share_none, true},  // a handle without access takes no part
    {RW, share_none, 0, share_none, true},
};

TEST_F(FileTest, SharingBetweenHandlesOfOneProcess) {
    for (const auto& c : sharing_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first_access << "/" << c.first_share << " then "
                                        << c.second_access << "/" << c.second_share);
        handle_guard first{open(c.first_access, c.first_share)};
        ASSERT_NE(first.file, nullptr);
        handle_guard second{open(c.second_access, c.second_share)};
        EXPECT_EQ(second.file != nullptr, c.second_opens);
    }
}

TEST_F(FileTest, SharingBetweenProcesses) {
    test::peer_process peer;
    for (const auto& c : sharing_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first_access << "/" << c.first_share << " then "
                                        << c.second_access << "/" << c.second_share);
        {
            // The first handle here, the second in the peer.
            handle_guard first{open(c.first_access, c.first_share)};
            ASSERT_NE(first.file, nullptr);
            const std::string opened = peer.ask(open_command(0, c.second_access, c.second_share));
            EXPECT_EQ(opened, c.second_opens ? "1" : "0");
            if (opened == "1") {
                EXPECT_EQ(peer.ask("close 0"), "1");
            }
        }
        // The first in the peer, the second here.
        ASSERT_EQ(peer.ask(open_command(1, c.first_access, c.first_share)), "1");
        handle_guard second{open(c.second_access, c.second_share)};
        EXPECT_EQ(second.file != nullptr, c.second_opens);
        EXPECT_EQ(peer.ask("close 1"), "1");
    }
    // Once the peer has closed everything, this process may deny all.
    handle_guard alone{open(RW, share_none)};
    EXPECT_NE(alone.file, nullptr);
}

// A reader that takes nothing from others: it opens while another handle
// writes, lets others open for writing, and cannot write itself.
TEST_F(FileTest, OpenForReading) {
    handle_guard writer{open(RW, share_rw)};
    ASSERT_NE(writer.file, nullptr);
    handle_guard reader{file_open_for_reading(path.c_str(), share_rw, FILE_ATTRIBUTE_NORMAL)};
    ASSERT_NE(reader.file, nullptr);
    handle_guard second_writer{open(W, share_rw)};
    EXPECT_NE(second_writer.file, nullptr);
    char bytes[4] = {};
    std::uint32_t done = 0;
    EXPECT_TRUE(file_read(reader, bytes, 3, &done));
    EXPECT_EQ(std::string(bytes, done), "012");
    EXPECT_FALSE(file_write(reader, "x", 1, &done));
    // Only what exists is opened.
    const std::string missing = dir.file("missing.bin");
    EXPECT_EQ(file_open_for_reading(missing.c_str(), share_rw, FILE_ATTRIBUTE_NORMAL), nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(FileTest, HandlesAreNotInherited) {
    handle_guard exclusive{open(RW, share_none)};
    ASSERT_NE(exclusive.file, nullptr);
    test::peer_process peer;  // started while the handle is open
    EXPECT_EQ(peer.ask(open_command(0, R, share_rw)), "0");
    EXPECT_TRUE(file_close(exclusive.file));
    exclusive.file = nullptr;
    // Had the peer inherited the handle, its copy would still deny all.
    EXPECT_EQ(peer.ask(open_command(0, RW, share_none)), "1");
}

TEST_F(FileTest, SharingConflictLeavesTheFileAsItWas) {
    test::peer_process peer;
    ASSERT_EQ(peer.ask(open_command(0, R, share_r)), "1");
    handle_guard emptying{open(W, share_rw, CREATE_ALWAYS)};
    EXPECT_EQ(emptying.file, nullptr);
    handle_guard truncating{open(RW, share_rw, TRUNCATE_EXISTING)};
    EXPECT_EQ(truncating.file, nullptr);
    EXPECT_EQ(test::read_file(dir.path() / "data.bin"), "0123456789abcdefghij");
}

TEST_F(FileTest, LocksBetweenHandlesOfOneProcess) {
    handle_guard one{open(RW, share_rw)};
    handle_guard two{open(R, share_rw)};  // a read-only handle may lock too
    ASSERT_NE(one.file, nullptr);
    ASSERT_NE(two.file, nullptr);
    EXPECT_TRUE(file_lock(one, 10, 5));
    EXPECT_FALSE(file_lock(two, 12, 1));   // another handle, overlapping
    EXPECT_FALSE(file_lock(one, 12, 1));   // the same handle: locks do not nest
    EXPECT_TRUE(file_lock(two, 15, 5));    // right after: no overlap
    EXPECT_TRUE(file_lock(two, 5, 5));     // right before
    EXPECT_FALSE(file_lock(two, 0, 0));    // nothing to lock
    EXPECT_FALSE(file_unlock(one, 10, 2));  // only the range as locked
    EXPECT_FALSE(file_unlock(two, 10, 5));  // only by the handle that locked it
    EXPECT_TRUE(file_unlock(one, 10, 5));
    EXPECT_FALSE(file_unlock(one, 10, 5));
    EXPECT_TRUE(file_lock(two, 12, 1));
    // Locks beyond the end of the file are allowed, and closing drops them.
    EXPECT_TRUE(file_lock(two, 0x7FFFFFF0, 16));
    EXPECT_FALSE(file_lock(one, 0x7FFFFFFF, 1));
    EXPECT_TRUE(file_close(two.file));
    two.file = nullptr;
    EXPECT_TRUE(file_lock(one, 0x7FFFFFFF, 1));
    EXPECT_TRUE(file_lock(one, 12, 8));
}

TEST_F(FileTest, LocksBetweenProcesses) {
    test::peer_process peer;
    handle_guard mine{open(RW, share_rw)};
    ASSERT_NE(mine.file, nullptr);
    ASSERT_EQ(peer.ask(open_command(0, RW, share_rw)), "1");
    EXPECT_TRUE(file_lock(mine, 100, 10));
    EXPECT_EQ(peer.ask(command("lock", 0, 105, 1)), "0");
    EXPECT_EQ(peer.ask(command("lock", 0, 110, 10)), "1");
    EXPECT_FALSE(file_lock(mine, 119, 1));
    EXPECT_TRUE(file_unlock(mine, 100, 10));
    EXPECT_EQ(peer.ask(command("lock", 0, 105, 1)), "1");
    EXPECT_EQ(peer.ask(command("unlock", 0, 105, 1)), "1");
    // The end of a process releases its locks without any unlock or close.
    peer.end();
    EXPECT_TRUE(file_lock(mine, 110, 10));
}

#ifndef _WIN32
// Windows also keeps other handles from reading and writing locked bytes;
// Wine does not, so this is only checked against our own layer.
TEST_F(FileTest, LockedBytesAreKeptFromOtherHandles) {
    handle_guard locker{open(RW, share_rw)};
    handle_guard other{open(RW, share_rw)};
    ASSERT_TRUE(file_lock(locker, 4, 4));
    char buffer[8];
    std::uint32_t done = 0;
    EXPECT_FALSE(file_read(other, buffer, 6, &done));
    EXPECT_TRUE(file_read(other, buffer, 4, &done));  // just before the range
    EXPECT_FALSE(file_write(other, "zz", 2, &done));
    EXPECT_EQ(file_seek(other, 8, FILE_BEGIN), 8u);
    EXPECT_TRUE(file_write(other, "zz", 2, &done));
    EXPECT_TRUE(file_read(locker, buffer, 8, &done));  // the locker itself may
    EXPECT_EQ(std::string(buffer, done), "01234567");
    // The same at an offset.
    EXPECT_FALSE(file_read_at(other, 3, buffer, 2, &done));
    EXPECT_FALSE(file_write_at(other, 7, "zz", 2, &done));
    EXPECT_TRUE(file_read_at(other, 8, buffer, 2, &done));
    EXPECT_TRUE(file_write_at(locker, 5, "LL", 2, &done));
    EXPECT_TRUE(file_read_at(locker, 4, buffer, 4, &done));
    EXPECT_EQ(std::string(buffer, done), "4LL7");
}
#endif

// Reads and writes at an offset do what a seek and a read or write do,
// through the system and through a layer that has no such call of its own.
TEST_F(FileTest, ReadAndWriteAtAnOffset) {
    faulty_file_system counting;
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "through the fault layer" : "the system's");
        test::write_file(dir.path() / "data.bin", "0123456789abcdefghij");
        std::unique_ptr<scoped_file_system> use;
        if (layered) use = std::make_unique<scoped_file_system>(counting);
        handle_guard file{open(RW, share_rw)};
        ASSERT_NE(file.file, nullptr);
        char buffer[8] = {};
        std::uint32_t done = 0;
        EXPECT_TRUE(file_read_at(file, 4, buffer, 3, &done));
        EXPECT_EQ(std::string(buffer, done), "456");
        EXPECT_TRUE(file_read_at(file, 18, buffer, 8, &done));  // where the file ends
        EXPECT_EQ(std::string(buffer, done), "ij");
        EXPECT_TRUE(file_read_at(file, 40, buffer, 8, &done));
        EXPECT_EQ(done, 0u);
        EXPECT_TRUE(file_write_at(file, 2, "XY", 2, &done));
        EXPECT_TRUE(file_write_at(file, 22, "Z", 1, &done));  // beyond the end: the file grows
        EXPECT_EQ(done, 1u);
        EXPECT_EQ(test::read_file(dir.path() / "data.bin"), std::string("01XY456789abcdefghij\0\0Z", 23));
    }
    EXPECT_EQ(counting.reads.calls, 3);
    EXPECT_EQ(counting.writes.calls, 2);
    EXPECT_EQ(counting.seeks.calls, 5);
}

TEST_F(FileTest, CreationDispositions) {
    const std::string missing = dir.file("missing.bin");
    struct disposition_case {
        std::uint32_t access, disposition;
        bool exists_before, opens;
        const char* contents_after;  // null: the file does not exist
    } cases[] = {
        {RW, CREATE_NEW, false, true, ""},
        {RW, CREATE_NEW, true, false, "old"},
        {RW, CREATE_ALWAYS, false, true, ""},
        {RW, CREATE_ALWAYS, true, true, ""},
        {R, CREATE_ALWAYS, true, true, ""},
        {RW, OPEN_EXISTING, false, false, nullptr},
        {RW, OPEN_EXISTING, true, true, "old"},
        {R, OPEN_ALWAYS, false, true, ""},
        {R, OPEN_ALWAYS, true, true, "old"},
        {RW, TRUNCATE_EXISTING, false, false, nullptr},
        {RW, TRUNCATE_EXISTING, true, true, ""},
        {R, TRUNCATE_EXISTING, true, false, "old"},  // emptying needs write access
        {RW, 0, true, false, "old"},
        {RW, 6, true, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " access " << std::hex << c.access
                                        << (c.exists_before ? " existing" : " missing"));
        std::filesystem::remove(missing);
        if (c.exists_before) test::write_file(missing, "old");
        handle_guard file{file_open(missing.c_str(), c.access, share_rw, c.disposition, FILE_ATTRIBUTE_NORMAL)};
        EXPECT_EQ(file.file != nullptr, c.opens);
        if (file.file) file_close(file.file);
        file.file = nullptr;
        EXPECT_EQ(std::filesystem::exists(missing), c.contents_after != nullptr);
        if (c.contents_after) {
            EXPECT_EQ(test::read_file(missing), c.contents_after);
        }
    }
    const std::string scratch = dir.file("scratch.tmp");
    handle_guard temporary{file_open(scratch.c_str(), RW, share_rw, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE)};
    ASSERT_NE(temporary.file, nullptr);
    EXPECT_TRUE(std::filesystem::exists(scratch));
    EXPECT_TRUE(file_close(temporary.file));
    temporary.file = nullptr;
    EXPECT_FALSE(std::filesystem::exists(scratch));

    handle_guard folder{file_open(dir.path().string().c_str(), R, share_rw, OPEN_EXISTING, 0)};
    EXPECT_EQ(folder.file, nullptr);
    handle_guard nameless{file_open("", R, share_rw, OPEN_ALWAYS, 0)};
    EXPECT_EQ(nameless.file, nullptr);
}

TEST_F(FileTest, ReadWriteSeekAndSize) {
    handle_guard file{open(RW, share_rw)};
    ASSERT_NE(file.file, nullptr);
    EXPECT_EQ(file_size(file), 20u);
    EXPECT_EQ(file_seek(file, 5, FILE_BEGIN), 5u);
    EXPECT_EQ(file_seek(file, 3, FILE_CURRENT), 8u);
    EXPECT_EQ(file_seek(file, -2, FILE_END), 18u);
    EXPECT_EQ(file_seek(file, -19, FILE_CURRENT), INVALID_SET_FILE_POINTER);  // before the start
    EXPECT_EQ(file_seek(file, 0, 7), INVALID_SET_FILE_POINTER);              // no such method
    EXPECT_EQ(file_seek(file, 0, FILE_CURRENT), 18u);                        // failures leave it
    char buffer[32];
    std::uint32_t done = 99;
    EXPECT_TRUE(file_read(file, buffer, sizeof buffer, &done));
    EXPECT_EQ(std::string(buffer, done), "ij");
    EXPECT_TRUE(file_read(file, buffer, sizeof buffer, &done));  // at the end: success, nothing
    EXPECT_EQ(done, 0u);
    // Writing beyond the end grows the file, the gap reading as zeros.
    EXPECT_EQ(file_seek(file, 2, FILE_END), 22u);
    EXPECT_TRUE(file_write(file, "XY", 2, &done));
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(file_size(file), 24u);
    EXPECT_EQ(test::hex(test::read_file(dir.path() / "data.bin").substr(18)), "69 6A 00 00 58 59");

    handle_guard reader{open(R, share_rw)};
    EXPECT_FALSE(file_write(reader, "x", 1, &done));
    handle_guard writer{open(W, share_rw)};
    EXPECT_FALSE(file_read(writer, buffer, 1, &done));
    handle_guard query{open(0, share_rw)};
    EXPECT_FALSE(file_read(query, buffer, 1, &done));
    EXPECT_EQ(file_size(query), 24u);
}

TEST_F(FileTest, InformationAndType) {
    handle_guard one{open(R, share_rw)};
    handle_guard two{open(R, share_rw)};
    file_information a{}, b{};
    ASSERT_TRUE(file_info(one, &a));
    ASSERT_TRUE(file_info(two, &b));
    EXPECT_EQ(a.attributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(a.size_low, 20u);
    EXPECT_EQ(a.size_high, 0u);
    EXPECT_EQ(a.link_count, 1u);
    // The volume and the index name the file, whichever handle asks.
    EXPECT_EQ(a.volume_serial, b.volume_serial);
    EXPECT_EQ(a.index_high, b.index_high);
    EXPECT_EQ(a.index_low, b.index_low);
    // Written a moment ago: FILETIME counts 100 ns from 1601.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count() + 11644473600LL;
    const auto written = ((std::uint64_t{a.last_write_time.high} << 32) | a.last_write_time.low) / 10000000;
    EXPECT_LT(std::llabs(static_cast<long long>(written) - now), 3600);
    EXPECT_EQ(file_type(one), FILE_TYPE_DISK);
    EXPECT_EQ(file_type(nullptr), FILE_TYPE_UNKNOWN);
#ifdef _WIN32
    const char* null_device = "NUL";
#else
    const char* null_device = "/dev/null";
#endif
    handle_guard device{file_open(null_device, RW, share_rw, OPEN_EXISTING, 0)};
    ASSERT_NE(device.file, nullptr);
    EXPECT_EQ(file_type(device), FILE_TYPE_CHAR);
    std::uint32_t done = 0;
    EXPECT_TRUE(file_write(device, "gone", 4, &done));
    EXPECT_EQ(done, 4u);
    EXPECT_FALSE(file_info(nullptr, &a));
}

TEST_F(FileTest, PathsTakeEitherSeparatorAndWindows1250Names) {
    std::string mixed = path;  // the separators taken in turn: '/', '\', '/', ...
    bool slash = true;
    for (char& c : mixed)
        if (c == '/' || c == '\\') c = (slash = !slash) ? '\\' : '/';
    handle_guard file{file_open(mixed.c_str(), R, share_rw, OPEN_EXISTING, 0)};
    EXPECT_NE(file.file, nullptr) << mixed;

    const std::string name = dir.file("") + "tükör ő.txt"_w1250;
    handle_guard created{file_open(name.c_str(), RW, share_rw, CREATE_NEW, 0)};
    ASSERT_NE(created.file, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / std::filesystem::path(u8"tükör ő.txt")));
}

// The fault layer, through the file class as the table engine and the
// archiver will be tested.
TEST_F(FileTest, InjectedFaults) {
    faulty_file_system faults;
    scoped_file_system use(faults);
    files f(path.c_str(), 64);
    ASSERT_EQ(f.open(RW, share_rw, OPEN_EXISTING, 0), 1);

    faults.writes.fail_at = 2;
    char bytes[] = "AB";
    std::uint32_t done = 0;
    EXPECT_EQ(f.write_bytes(bytes, 2, &done), 1);
    EXPECT_EQ(f.write_bytes(bytes, 2, &done), 0);
    EXPECT_EQ(f.write_bytes(bytes, 2, &done), 1);  // only the second
    EXPECT_EQ(faults.writes.calls, 3);
    EXPECT_EQ(faults.writes.failures, 1);

    faults.writes.fail_at = 1;
    faults.writes.persistent = true;
    EXPECT_EQ(f.write_bytes(bytes, 2, &done), 0);
    EXPECT_EQ(f.write_bytes(bytes, 2, &done), 0);
    faults.writes = {};

    // Short reads: the file class reads on until it has all it asked for.
    faults.short_reads = 3;
    f.seek(0, FILE_BEGIN);
    char buffer[16];
    EXPECT_EQ(f.read_bytes(buffer, 10, &done), 1);
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(faults.reads.calls, 4);
    char* all = f.read_all();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(all), "ABAB456789abcdefghij");
    delete[] all;
    faults.short_reads = 0;

    // A full disk: the part that fits is written, the write fails.
    faults.disk_space = 4;
    f.seek(0, FILE_END);
    char tail[] = "0123456789";
    EXPECT_EQ(f.write_bytes(tail, 10, &done), 0);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(f.write_bytes(tail, 1, &done), 0);
    EXPECT_EQ(done, 0u);
    faults.disk_space = -1;

    faults.reads.fail_at = 1;
    f.seek(0, FILE_BEGIN);
    EXPECT_EQ(f.read_all(), nullptr);
    faults.opens.fail_at = 1;
    files other(path.c_str(), 64);
    EXPECT_EQ(other.open(R, share_rw, OPEN_EXISTING, 0), 0);
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(test::read_file(dir.path() / "data.bin"), "ABAB456789abcdefghij0123");
}

}  // namespace
}  // namespace velkor::platform
