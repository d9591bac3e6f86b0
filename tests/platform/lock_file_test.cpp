// The lock file: one holder at a time (two handles of one process conflict
// as two processes do), a waiter told once and let in when the holder
// releases, the file gone when the last one lets go, and one left by a
// holder that was killed taken over. Links: removed themselves, and followed
// to the file they lead to.
#include "platform/lock_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "platform/file_ops.h"
#include "platform/temp_file.h"
#include "tests/support/test_support.h"

namespace velkor::platform::detail {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::scratch_dir;
using test::write_file;

TEST(LockFile, OneHolderAtATime) {
    scratch_dir dir;
    const std::string path = dir.file("job.lck");
    // A file left behind is no lock: it is taken over.
    write_file(path, "");
    lock_file first;
    ASSERT_EQ(first.acquire(path.c_str(), [] { ADD_FAILURE() << "the first had to wait"; }), lock_file::outcome::held);

    std::atomic<int> waits{0};
    std::atomic<bool> second_held{false};
    std::thread second_thread([&] {
        lock_file second;
        EXPECT_EQ(second.acquire(path.c_str(), [&] { ++waits; }), lock_file::outcome::held);
        second_held = true;
        // Released at the end of the scope.
    });
    // The second is told it waits before it waits: then the first lets go.
    while (waits.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(second_held.load());
    first.release();
    second_thread.join();
    EXPECT_TRUE(second_held.load());
    EXPECT_EQ(waits.load(), 1);
    EXPECT_FALSE(fs::exists(path));
}

TEST(LockFile, FailsWhereNoFileCanBeMade) {
    scratch_dir dir;
    lock_file lock;
    EXPECT_EQ(lock.acquire(dir.file("no/such/folder/job.lck").c_str(), {}), lock_file::outcome::failed);
}

#ifndef _WIN32
// MinGW's library cannot make symbolic links.
TEST(Links, AreRemovedThemselvesAndFollowedToTheirFile) {
    scratch_dir dir;
    fs::create_directory(dir.path() / "sub");
    write_file(dir.path() / "sub" / "file.txt", "kept");
    fs::create_symlink("sub/file.txt", dir.path() / "relative");
    fs::create_symlink(dir.path() / "relative", dir.path() / "chain");
    fs::create_symlink("nowhere", dir.path() / "dangling");
    EXPECT_EQ(fs::path(final_path(dir.file("chain").c_str())), dir.path() / "sub" / "file.txt");
    EXPECT_EQ(final_path(dir.file("sub/file.txt").c_str()), dir.file("sub/file.txt"));
    EXPECT_EQ(fs::path(final_path(dir.file("dangling").c_str())), dir.path() / "nowhere");

    for (const char* link : {"chain", "dangling"}) {
        EXPECT_TRUE(remove_link(dir.file(link).c_str())) << link;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / link))) << link;
    }
    EXPECT_FALSE(remove_link(dir.file("sub/file.txt").c_str()));
    EXPECT_EQ(read_file(dir.path() / "sub" / "file.txt"), "kept");
    EXPECT_FALSE(remove_link(dir.file("sub").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
}
#endif

}  // namespace
}  // namespace velkor::platform::detail
