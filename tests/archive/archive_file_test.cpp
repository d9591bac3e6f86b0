// The archive file itself: it never goes into itself, stays within the 4 GiB
// its 32-bit sizes and positions reach, is refused when read-only, and is
// replaced where it lies when reached through a link, keeping its other
// names when it has hard links.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "platform/file.h"
#include "platform/file_ops.h"
#include "platform/w1250.h"
#include "tests/archive/arc_test_support.h"
#include "tests/support/watched_files.h"

namespace velkor::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr std::uint64_t four_gib = std::uint64_t{1} << 32;

std::vector<std::string> names_in(const std::string& path) {
    std::vector<std::string> names;
    arc_list(path.c_str(), {}, [&](const arc_header& h) { names.emplace_back(h.name); });
    return names;
}

class ArcArchiveFile : public ::testing::Test, public arc_fixture {
protected:
    void SetUp() override {
        write_file(file("one.txt"), text_bytes(5000));
        write_file(file("two.txt"), "two");
        ASSERT_EQ(run({"a", "a.arc", "two.txt"}), 1);
        old_ = read_file(file("a.arc"));
    }
    std::vector<std::string> names() { return names_in(file("a.arc")); }
    void reset() {
        write_file(file("a.arc"), old_);
        messages().clear();
        errors_clear();
    }
    std::string old_;
};

// Another name of the same file: in another letter case, a hard link, a
// symbolic link (which a Windows program under Wine cannot make).
std::vector<std::string> other_names_of(const scratch_dir& dir, const std::string& name) {
    std::vector<std::string> names{"A.ARC"};
    std::error_code failed;
    fs::create_hard_link(dir.path() / name, dir.path() / "hard.arc", failed);
    if (!failed) names.push_back("hard.arc");
    fs::create_symlink(name, dir.path() / "link.arc", failed);
    if (!failed) names.push_back("link.arc");
    return names;
}

TEST_F(ArcArchiveFile, NeverGoesIntoItself) {
    for (const std::string& name : other_names_of(dir(), "a.arc")) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(name + ", " + std::to_string(threads) + " threads");
            reset();
            // The archive's name last but one: the members around it still come.
            ASSERT_EQ(run({"a", "a.arc", "one.txt", name, "two.txt"}, {nullptr, threads, &messages()}), 1);
            EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "two.txt"}));
            // Named, and something named was not done.
            EXPECT_EQ(notices(), std::vector<std::string>{"!" + name + ": ez maga az archívum, kihagyom."_w1250});
        }
    }
    // Nothing else to add: the archive stays as it was.
    reset();
    ASSERT_EQ(run({"a", "a.arc", "A.ARC"}), 1);
    EXPECT_TRUE(read_file(file("a.arc")) == old_);
    EXPECT_FALSE(temp_files_left(dir().path()));

    // R keeps a member of the archive's own name as it is.
    const std::string member = member_bytes("a.arc", 0, "kept", 4, crc16_of("kept"));
    for (unsigned threads : {1u, 4u}) {
        write_file(file("a.arc"), member + member_bytes("two.txt", 0, "2", 1, crc16_of("2")) + "\0\0"s);
        messages().clear();
        ASSERT_EQ(run({"r", "a.arc", "*"}, {nullptr, threads, &messages()}), 1) << threads;
        const std::string after = read_file(file("a.arc"));
        EXPECT_EQ(after.substr(0, member.size()), member) << threads;
        EXPECT_EQ(names(), (std::vector<std::string>{"a.arc", "two.txt"}));
        EXPECT_EQ(notices(), std::vector<std::string>{"!a.arc: ez maga az archívum, a régi tag marad."_w1250});
    }
}

// The system's files, except that the files named get the sizes given when
// asked for their size or information, as if they were as large.
class large_files final : public watched_files {
public:
    explicit large_files(const std::map<std::string, std::uint64_t>& sizes)
        : watched_files(names_of(sizes)), sizes_(sizes_of(sizes)) {}

    bool information(platform::file_handle file, platform::file_information* info) override {
        if (!below_.information(file, info)) return false;
        if (const int name = watched(file); name >= 0) {
            info->size_high = static_cast<std::uint32_t>(sizes_[name] >> 32);
            info->size_low = static_cast<std::uint32_t>(sizes_[name]);
        }
        return true;
    }
    std::uint32_t size(platform::file_handle file) override {
        const int name = watched(file);
        return name >= 0 ? static_cast<std::uint32_t>(sizes_[name]) : below_.size(file);
    }

private:
    static std::vector<std::string> names_of(const std::map<std::string, std::uint64_t>& sizes) {
        std::vector<std::string> names;
        for (const auto& entry : sizes) names.push_back(entry.first);
        return names;
    }
    static std::vector<std::uint64_t> sizes_of(const std::map<std::string, std::uint64_t>& sizes) {
        std::vector<std::uint64_t> values;
        for (const auto& entry : sizes) values.push_back(entry.second);
        return values;
    }

    const std::vector<std::uint64_t> sizes_;
};

TEST_F(ArcArchiveFile, StaysWithinFourGiB) {
    // A real file of 4 GiB (sparse: nothing of it is read), and files and
    // archives that say they are as large as given.
    write_file(file("big.bin"), "");
    fs::resize_file(file("big.bin"), four_gib);
    write_file(file("three.txt"), "three");
    write_file(file("huge1.txt"), text_bytes(3000));
    write_file(file("huge2.txt"), text_bytes(4000));
    const std::map<std::string, std::uint64_t> three_and_one_gib{{"huge1.txt", 0xC0000000u},
                                                                 {"huge2.txt", 0x40000000u}};
    const std::map<std::string, std::uint64_t> large_archive{{"a.arc", 0xE0000000u}, {"huge2.txt", 0x40000000u}};
    const std::string too_large = ": 4 GiB vagy nagyobb, kihagyom."_w1250;
    const std::string no_room = ": nem fér el a 4 GiB-os archívumban, kihagyom."_w1250;
    const std::string too_large_kept = ": 4 GiB vagy nagyobb, a régi tag marad."_w1250;
    const std::string no_room_kept = ": nem fér el a 4 GiB-os archívumban, a régi tag marad."_w1250;
    const struct {
        const char* what;
        std::map<std::string, std::uint64_t> sizes;
        std::vector<std::string> args;
        std::string kept;  // R: the old member of the file left out
        std::vector<std::string> names;  // after the command
        std::vector<std::string> notices;
    } cases[] = {
        {"a file of 4 GiB", {}, {"a", "a.arc", "one.txt", "big.bin", "three.txt"}, "",
         {"one.txt", "three.txt", "two.txt"}, {"!big.bin" + too_large}},
        // Every member counted as if it were stored.
        {"two files past 4 GiB together", three_and_one_gib, {"a", "a.arc", "huge1.txt", "huge2.txt", "three.txt"}, "",
         {"huge1.txt", "three.txt", "two.txt"}, {"!huge2.txt" + no_room}},
        // The old archive counts whole, whatever A drops of it.
        {"a file too large for the archive", large_archive, {"a", "a.arc", "huge2.txt", "three.txt"}, "",
         {"three.txt", "two.txt"}, {"!huge2.txt" + no_room}},
        {"a replacement of 4 GiB", {}, {"r", "a.arc", "*"}, "big.bin", {"big.bin", "two.txt"},
         {"!big.bin" + too_large_kept}},
        {"a replacement too large for the archive", large_archive, {"r", "a.arc", "*"}, "huge2.txt",
         {"huge2.txt", "two.txt"}, {"!huge2.txt" + no_room_kept}},
    };
    for (const auto& c : cases) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            reset();
            const std::string kept = member_bytes(c.kept, 0, "old", 3, crc16_of("old"));
            if (!c.kept.empty()) write_file(file("a.arc"), kept + old_);
            large_files sizes(c.sizes);
            int result;
            {
                platform::scoped_file_system use(sizes);
                result = run(c.args, {nullptr, threads, &messages()});
            }
            EXPECT_EQ(result, 1);
            EXPECT_EQ(names(), c.names);
            EXPECT_EQ(notices(), c.notices);
            if (!c.kept.empty()) {
                EXPECT_EQ(read_file(file("a.arc")).substr(0, kept.size()), kept);
            }
            EXPECT_FALSE(temp_files_left(dir().path()));
        }
    }
    // Nothing else named: the archive stays as it was.
    reset();
    EXPECT_EQ(run({"a", "a.arc", "big.bin"}), 1);
    EXPECT_TRUE(read_file(file("a.arc")) == old_);
}

TEST(ArcStream, NeverWritesPastTheLargestPosition) {
    scratch_dir dir;
    arc_stream out;
    ASSERT_TRUE(out.open(dir.file("sparse").c_str(), arc_stream::access::write));
    ASSERT_TRUE(out.seek(0xFFFFFFF0u));
    EXPECT_TRUE(out.write("0123456789abcd", 14));  // up to 0xFFFFFFFE
    EXPECT_FALSE(out.write("e", 1));
    EXPECT_TRUE(out.failed());
    EXPECT_FALSE(out.close());
}

TEST_F(ArcArchiveFile, ReadOnlyArchivesAreRefused) {
    ASSERT_TRUE(platform::set_attributes(file("a.arc").c_str(), FILE_ATTRIBUTE_READONLY));
    for (const char* command : {"a", "r", "d"}) {
        errors_clear();
        EXPECT_EQ(run({command, "a.arc", command[0] == 'a' ? "one.txt" : "two.txt"}), 0) << command;
        EXPECT_EQ(last_error(), "a.arc: Az archívum csak olvasható!"_w1250) << command;
        EXPECT_TRUE(read_file(file("a.arc")) == old_) << command;
        EXPECT_FALSE(temp_files_left(dir().path()));
    }
    // Reading it is as ever.
    fs::remove(file("two.txt"));
    EXPECT_EQ(run({"x", "a.arc", "two.txt"}), 1);
    EXPECT_EQ(read_file(file("two.txt")), "two");
    ASSERT_TRUE(platform::set_attributes(file("a.arc").c_str(), FILE_ATTRIBUTE_NORMAL));
}

#ifndef _WIN32
// POSIX users: root and another (nobody's IDs; no entry of the system's
// user list is needed for them).
constexpr uid_t other_user = 65534;
constexpr gid_t other_group = 65534;

// A rewritten archive belongs to whom the old one belonged, with its rights,
// also when root rewrites another user's archive.
TEST_F(ArcArchiveFile, ARewrittenArchiveKeepsItsOwnerAndRights) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(file("a.arc").c_str(), other_user, other_group), 0);
    ASSERT_EQ(::chmod(file("a.arc").c_str(), 0640), 0);
    ASSERT_EQ(run({"a", "a.arc", "one.txt"}), 1);
    struct stat st {};
    ASSERT_EQ(::stat(file("a.arc").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other_user);
    EXPECT_EQ(st.st_gid, other_group);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

// An archive is refused when the system would not let this process write
// it, whatever its mode bits say to its owner: here another user, who may
// write the folder (and so could replace the file) but not the file.
TEST_F(ArcArchiveFile, AnArchiveTheUserMayNotWriteIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a command as another user";
    ASSERT_EQ(::chmod(dir().path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file("a.arc").c_str(), 0644), 0);  // its owner, root, may write it
    EXPECT_EXIT(
        {
            if (::setgid(other_group) != 0 || ::setuid(other_user) != 0) std::_Exit(2);
            const int result = run({"a", "a.arc", "one.txt"});
            std::_Exit(result == 0 && last_error() == "a.arc: Az archívum csak olvasható!"_w1250 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(read_file(file("a.arc")) == old_);
    EXPECT_FALSE(temp_files_left(dir().path()));
}

// The files added are opened for reading only: nothing that watches the
// file system sees them as written (an open for writing is closed as one,
// whatever was written).
TEST_F(ArcArchiveFile, FilesToAddAreOpenedForReadingOnly) {
    for (unsigned threads : {1u, 4u}) {
        const int watch = ::inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, file("one.txt").c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
        ASSERT_EQ(run({"a", "a.arc", "one.txt"}, {nullptr, threads, &messages()}), 1);
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);
        ::close(watch);
        bool read = false, written = false;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            read = read || (event->mask & IN_CLOSE_NOWRITE);
            written = written || (event->mask & IN_CLOSE_WRITE);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        EXPECT_TRUE(read) << threads;
        EXPECT_FALSE(written) << threads;
    }
}
#endif

TEST_F(ArcArchiveFile, LinkedArchivesStayLinked) {
    // A symbolic link into another folder: the archive there is replaced
    // (its temporary file beside it), and the link still leads to it.
    fs::create_directory(dir().path() / "real");
    fs::rename(file("a.arc"), dir().path() / "real" / "a.arc");
    std::error_code failed;
    fs::create_symlink(fs::path("real") / "a.arc", dir().path() / "link.arc", failed);
    if (!failed) {
        for (const char* command : {"a", "d"}) {
            EXPECT_EQ(run({command, "link.arc", "one.txt"}), 1) << command;
            EXPECT_TRUE(fs::is_symlink(dir().path() / "link.arc")) << command;
            EXPECT_FALSE(temp_files_left(dir().path() / "real"));
        }
        EXPECT_EQ(names_in((dir().path() / "real" / "a.arc").string()), std::vector<std::string>{"two.txt"});
        ASSERT_EQ(run({"a", "link.arc", "one.txt"}), 1);
        EXPECT_EQ(names_in((dir().path() / "real" / "a.arc").string()),
                  (std::vector<std::string>{"one.txt", "two.txt"}));
    }
    // A hard link: both names keep one file, which both show changed.
    fs::rename(dir().path() / "real" / "a.arc", file("a.arc"));
    fs::create_hard_link(file("a.arc"), file("hard.arc"));
    for (const char* command : {"d", "a"}) {
        ASSERT_EQ(run({command, "hard.arc", "one.txt"}), 1) << command;
        EXPECT_TRUE(read_file(file("hard.arc")) == read_file(file("a.arc"))) << command;
        EXPECT_FALSE(temp_files_left(dir().path()));
    }
    arc_stream archive;
    ASSERT_TRUE(archive.open(file("a.arc").c_str(), arc_stream::access::read));
    platform::file_information info{};
    ASSERT_TRUE(archive.information(info));
    EXPECT_EQ(info.link_count, 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

// The system's files, except that the command stops dead, as if its
// process were killed, at the Nth write to the file named or at its flush
// to the disk: the write throws, and nothing more reaches that file.
class killed_while_writing final : public watched_files {
public:
    struct killed {};

    killed_while_writing(std::string name, int at_write) : watched_files({std::move(name)}), at_write_(at_write) {}

    bool write(platform::file_handle file, const void* buffer, std::uint32_t count, std::uint32_t* done) override {
        if (watched(file) >= 0) {
            *done = 0;
            if (dead_) return false;
            if (++writes_ == at_write_) die();
        }
        return below_.write(file, buffer, count, done);
    }
    bool flush(platform::file_handle file) override {
        if (watched(file) >= 0 && (dead_ || at_write_ == 0)) die();
        return below_.flush(file);
    }

private:
    [[noreturn]] void die() {
        dead_ = true;
        throw killed{};
    }

    const int at_write_;  // 0: at the flush
    int writes_ = 0;
    bool dead_ = false;
};

// An archive with hard links is rewritten in place: a command killed in the
// middle (at the first write, a few writes on, at the flush) leaves the
// archive half written and its backup beside it, which the next command on
// it, by any of its names, puts back before it reads it. (The kill itself,
// by SIGKILL at moments spread over a command, is velkor_arc_kill.sh.)
TEST_F(ArcArchiveFile, AKilledRewriteInPlaceIsPutBackByTheNextCommand) {
    write_file(file("big.txt"), text_bytes(200000) + random_bytes(100000, 9));
    ASSERT_EQ(run({"a", "a.arc", "big.txt", "two.txt"}), 1);
    const std::string before = read_file(file("a.arc"));
    fs::create_hard_link(file("a.arc"), file("hard.arc"));
    for (const int at_write : {1, 3, 0}) {
        SCOPED_TRACE(at_write);
        write_file(file("a.arc"), before);
        {
            killed_while_writing kill("a.arc", at_write);
            platform::scoped_file_system use(kill);
            EXPECT_THROW(run({"a", "a.arc", "one.txt"}), killed_while_writing::killed);
        }
        EXPECT_FALSE(read_file(file("a.arc")) == before) << "the kill came before the rewrite";
        for (const char* name : {"hard.arc", "a.arc"}) {
            messages().clear();
            std::vector<std::string> walked;
            const arc_options walk{.progress = nullptr, .threads = 1, .messages = &messages(),
                                   .walk = [&](const arc_header& h) { walked.emplace_back(h.name); }};
            EXPECT_EQ(run({"l", name, "*"}, walk), 1) << name;
            EXPECT_EQ(walked, (std::vector<std::string>{"big.txt", "two.txt"})) << name;
            const std::vector<std::string> put_back{
                std::string(name) + ": egy félbemaradt átírás után visszaállítottam a korábbi archívumot."_w1250};
            // The first command puts it back; the next finds nothing to do.
            EXPECT_EQ(notices(), name[0] == 'h' ? put_back : std::vector<std::string>{}) << name;
        }
        EXPECT_TRUE(read_file(file("a.arc")) == before);
        EXPECT_TRUE(read_file(file("hard.arc")) == before);
        for (const auto& e : fs::directory_iterator(dir().path())) EXPECT_NE(e.path().extension(), ".bak");
    }
    // And the archive works on as ever.
    ASSERT_EQ(run({"a", "hard.arc", "one.txt"}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"one.txt", "big.txt", "two.txt"}));
}

}  // namespace
}  // namespace velkor::test
