// Whole-file and folder operations: the same answers on both builds.
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dir_search.h"
#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Names given to at() go to the functions under test, while fs_at() reaches the same entries
// through the standard library. Results are thus checked by something other than the code being
// tested.
class FileOps : public ::testing::Test {
protected:
    // Library paths with '\', which both builds take.
    std::string at(const std::string& name) const { return dir.path().string() + "\\" + name; }
    fs::path fs_at(const std::string& name) const { return dir.path() / name; }
    // The assertion needs a void function and leaves only this helper when it fails; the calling
    // test carries on.
    void make_read_only(const std::string& name) { ASSERT_TRUE(set_attributes(at(name).c_str(), FILE_ATTRIBUTE_READONLY)); }
    // Runs before the members are destroyed, so the attributes are reset while the folder still
    // exists. The walk is recursive because tests also leave files in subfolders or folders of
    // their own.
    void TearDown() override {
        // Writable again, so the scratch folder can go.
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            set_attributes(e.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    test::scratch_dir dir;
};

TEST_F(FileOps, CopyReplacesTheTargetAndRefusesWhatWindowsRefuses) {
    write_file(fs_at("src.txt"), "new bytes");
    write_file(fs_at("old.txt"), "old");
    // The target starts out shorter than the source, and afterwards must hold exactly the source's
    // bytes.
    EXPECT_TRUE(copy_file(at("src.txt").c_str(), at("old.txt").c_str()));
    EXPECT_EQ(read_file(fs_at("old.txt")), "new bytes");
    EXPECT_TRUE(copy_file(at("src.txt").c_str(), at("fresh.txt").c_str()));
    EXPECT_EQ(read_file(fs_at("fresh.txt")), "new bytes");

    // The same file, a folder, a missing source, a read-only target: refused,
    // and nothing is lost.
    EXPECT_FALSE(copy_file(at("src.txt").c_str(), at("src.txt").c_str()));
    // Copying a file onto itself could empty it if the target were opened for writing before the
    // source was read, so the contents are checked as well as the answer.
    EXPECT_EQ(read_file(fs_at("src.txt")), "new bytes");
    fs::create_directory(fs_at("folder"));
    EXPECT_FALSE(copy_file(at("folder").c_str(), at("copy").c_str()));
    EXPECT_FALSE(copy_file(at("src.txt").c_str(), at("folder").c_str()));
    EXPECT_FALSE(copy_file(at("missing").c_str(), at("copy").c_str()));
    // Both the folder copy and the missing source named this target, so neither refusal may leave
    // an empty file behind.
    EXPECT_FALSE(fs::exists(fs_at("copy")));
#ifndef _WIN32
    // Windows refuses a read-only target too, but Wine run as root lets the
    // copy through, so only the emulation is asked.
    make_read_only("old.txt");
    // The first copy already put "new bytes" into old.txt. The source gets other contents here, or
    // a copy that went through would look the same as one refused.
    write_file(fs_at("src.txt"), "newer");
    EXPECT_FALSE(copy_file(at("src.txt").c_str(), at("old.txt").c_str()));
    EXPECT_EQ(read_file(fs_at("old.txt")), "new bytes");
#endif
}

TEST_F(FileOps, CopyKeepsReadOnlyAndTheWriteTime) {
    write_file(fs_at("src.txt"), "x");
    // Thirty hours back is far enough that a copy stamped with the current time cannot pass by
    // chance.
    const auto written = fs::last_write_time(fs_at("src.txt")) - std::chrono::hours(30);
    fs::last_write_time(fs_at("src.txt"), written);
    make_read_only("src.txt");
    ASSERT_TRUE(copy_file(at("src.txt").c_str(), at("dst.txt").c_str()));
    dir_search s(at("dst.txt").c_str());
    ASSERT_TRUE(s.found());
    EXPECT_NE(s.entry().attributes & FILE_ATTRIBUTE_READONLY, 0u);
    // The cast cuts off fractions, so a difference under one second in either direction counts as
    // 0 and coarser file times still pass.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(fs_at("dst.txt")) - written).count(), 0);
}

// POSIX rename() silently replaces an existing file, so the emulation needs more than a bare
// rename to pass. The refused move must leave both files intact. A folder moves with everything in
// it.
TEST_F(FileOps, MoveNeverReplaces) {
    write_file(fs_at("a.txt"), "a");
    write_file(fs_at("b.txt"), "b");
    EXPECT_FALSE(move_file(at("a.txt").c_str(), at("b.txt").c_str()));
    EXPECT_EQ(read_file(fs_at("a.txt")), "a");
    EXPECT_EQ(read_file(fs_at("b.txt")), "b");
    EXPECT_TRUE(move_file(at("a.txt").c_str(), at("c.txt").c_str()));
    EXPECT_FALSE(fs::exists(fs_at("a.txt")));
    EXPECT_EQ(read_file(fs_at("c.txt")), "a");
    fs::create_directories(fs_at("d/inner"));
    EXPECT_TRUE(move_file(at("d").c_str(), at("e").c_str()));
    EXPECT_TRUE(fs::is_directory(fs_at("e/inner")));
    EXPECT_FALSE(move_file(at("missing").c_str(), at("f").c_str()));
}

TEST_F(FileOps, DeleteTakesFilesOnly) {
    write_file(fs_at("a.txt"), "a");
    write_file(fs_at("locked.txt"), "l");
    fs::create_directory(fs_at("folder"));
    make_read_only("locked.txt");
    EXPECT_TRUE(delete_file(at("a.txt").c_str()));
    EXPECT_FALSE(fs::exists(fs_at("a.txt")));
    EXPECT_FALSE(delete_file(at("a.txt").c_str()));
    EXPECT_FALSE(delete_file(at("folder").c_str()));
    // On POSIX, unlinking depends on the folder's permissions and not the file's, so the read-only
    // refusal has to be made by the library itself. Clearing the attribute below makes the same
    // delete succeed.
    EXPECT_FALSE(delete_file(at("locked.txt").c_str()));
    EXPECT_TRUE(fs::exists(fs_at("locked.txt")));
    ASSERT_TRUE(set_attributes(at("locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(delete_file(at("locked.txt").c_str()));
    EXPECT_FALSE(set_attributes(at("locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileOps, FoldersAndBothSeparators) {
    EXPECT_TRUE(create_folder(at("one").c_str()));
    EXPECT_FALSE(create_folder(at("one").c_str()));
    // Only the last part of a path is created; missing parents are an error and are not filled in.
    EXPECT_FALSE(create_folder(at("no\\such\\parent").c_str()));
    EXPECT_TRUE(create_folder((dir.path().string() + "/one/two").c_str()));
    EXPECT_TRUE(create_folder(at("one\\three").c_str()));
    EXPECT_TRUE(fs::is_directory(fs_at("one/two")));
    EXPECT_TRUE(fs::is_directory(fs_at("one/three")));
    EXPECT_FALSE(remove_folder(at("one").c_str()));  // not empty
    // The inner folders go first, each named with the separator its creation did not necessarily
    // use, and only then can the outer one be removed.
    EXPECT_TRUE(remove_folder(at("one/two").c_str()));
    EXPECT_TRUE(remove_folder(at("one\\three").c_str()));
    EXPECT_TRUE(remove_folder(at("one").c_str()));
    EXPECT_FALSE(fs::exists(fs_at("one")));
}

TEST_F(FileOps, CurrentFolderAndFreeSpace) {
    // The current folder belongs to the whole process, so it is remembered here and put back
    // before the scratch folder is deleted.
    const std::string before = current_folder();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(set_current_folder(dir.path().string().c_str()));
    const std::string now = current_folder();
    // Compared as folders rather than as text, since the system may spell the same place
    // differently, for example after resolving a symbolic link.
    EXPECT_TRUE(fs::equivalent(fs::path(now), dir.path())) << now;
    EXPECT_NE(now.back(), '\\');
    EXPECT_NE(now.back(), '/');

    disk_space space{};
    ASSERT_TRUE(disk_free_space(nullptr, space));
    EXPECT_GT(space.bytes_per_sector, 0u);
    EXPECT_GT(space.sectors_per_cluster, 0u);
    EXPECT_GE(space.total_clusters, space.free_clusters);
    // Distinct starting values show whether a failed call writes to its output; free_clusters is
    // the third member and must still be 3.
    disk_space untouched{1, 2, 3, 4};
    EXPECT_FALSE(disk_free_space(at("missing\\").c_str(), untouched));
    EXPECT_EQ(untouched.free_clusters, 3u);

    EXPECT_TRUE(set_current_folder(before.c_str()));
    EXPECT_FALSE(set_current_folder(at("missing").c_str()));
    // The failed change just above must leave the current folder where the successful one put it.
    EXPECT_EQ(current_folder(), before);
}

// On Windows this relies on the test machine having no drive Q.
TEST_F(FileOps, VolumeLabelOfAMissingVolumeFails) {
    // POSIX has no label to set at all; Windows refuses a drive that is not
    // there. A real drive's label is not touched by the tests.
    EXPECT_FALSE(set_volume_label("Q:\\", "VELKOR"));
#ifndef _WIN32
    // The root folder does exist, so this failure comes from the lack of labels and not from a
    // missing path.
    EXPECT_FALSE(set_volume_label("/", "VELKOR"));
#endif
}

}  // namespace
}  // namespace velkor::platform
