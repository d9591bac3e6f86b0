// Registry keys and values: the real registry on Windows (a test key under
// HKEY_CURRENT_USER\Software\VelkorTest), the file store on POSIX (in a
// scratch folder).
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>
#endif

#include "tests/support/test_support.h"

namespace velkor::platform {
namespace {

namespace fs = std::filesystem;

// Each suite clears only its own test key: the suites of both programs may
// run at once against one registry.
class Registry : public ::testing::Test {
protected:
    // The folder is set first, so that on POSIX the delete and create below work on the scratch
    // store. The delete clears what an earlier run that never reached TearDown may have left in a
    // real registry.
    void SetUp() override {
        set_registry_folder(store.path().string());
        registry_delete_tree(hkey_current_user(), "Software\\VelkorTest\\Platform");
        ASSERT_EQ(registry_create(hkey_current_user(), "Software\\VelkorTest\\Platform", &key), error_success);
    }
    // The reverse of SetUp: the key is closed before its tree is deleted, and the folder is reset
    // last, so that the delete still reaches the scratch store.
    void TearDown() override {
        registry_close(key);
        registry_delete_tree(hkey_current_user(), "Software\\VelkorTest\\Platform");
        set_registry_folder("");
    }
    // The size counts the terminating null, so "abc" is stored as 4 bytes.
    long set_text(const char* name, const char* text) {
        return registry_set(key, name, reg_sz, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
    }
    test::scratch_dir store;
    registry_key key = nullptr;
};

TEST_F(Registry, ValuesAreWrittenAndReadBackWithTheirTypeAndSize) {
    ASSERT_EQ(set_text("Name", "abc"), error_success);
    std::uint32_t type = 0, size = 0;
    // With a null buffer the query only reports the type and the size needed.
    ASSERT_EQ(registry_query(key, "Name", &type, nullptr, &size), error_success);
    EXPECT_EQ(type, reg_sz);
    EXPECT_EQ(size, 4u);

    char buffer[16] = "zzzzzzzzzzzzzzz";
    // Two bytes are too few for the four stored: the call fails, but size comes back as 4, the
    // room a second try needs.
    size = 2;
    EXPECT_EQ(registry_query(key, "Name", &type, buffer, &size), error_more_data);
    EXPECT_EQ(size, 4u);
    // The size is read as the buffer's capacity and overwritten with the value's length, so it is
    // set again before each query that fills the buffer.
    size = sizeof buffer;
    ASSERT_EQ(registry_query(key, "NAME", nullptr, buffer, &size), error_success);  // any letter case
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(buffer, "abc");

    const std::uint32_t number = 0x01020304;
    ASSERT_EQ(registry_set(key, "Count", reg_dword, &number, 4), error_success);
    ASSERT_EQ(registry_query(key, "Count", &type, nullptr, &size), error_success);
    EXPECT_EQ(type, reg_dword);

    ASSERT_EQ(set_text("Name", "replaced"), error_success);
    size = sizeof buffer;
    ASSERT_EQ(registry_query(key, "Name", nullptr, buffer, &size), error_success);
    // Eight letters and the null; the new text replaces the old one whole, whatever its length.
    EXPECT_EQ(size, 9u);
    ASSERT_EQ(set_text("", "default"), error_success);  // the key's own value
    // A null name reaches the value just set; "default" is 7 letters and the null, hence 8.
    ASSERT_EQ(registry_query(key, nullptr, &type, nullptr, &size), error_success);
    EXPECT_EQ(size, 8u);

    // Deleting matches names in any letter case too, so "name" removes "Name" and the second
    // delete finds nothing.
    EXPECT_EQ(registry_delete_value(key, "name"), error_success);
    EXPECT_EQ(registry_query(key, "Name", &type, nullptr, &size), error_file_not_found);
    EXPECT_EQ(registry_delete_value(key, "Name"), error_file_not_found);
}

TEST_F(Registry, KeysOpenInAnyCaseAndMissingOnesAreNotMade) {
    ASSERT_EQ(set_text("v", "1"), error_success);
    registry_key other = nullptr;
    ASSERT_EQ(registry_open(hkey_current_user(), "SOFTWARE\\velkortest\\PLATFORM", &other), error_success);
    std::uint32_t size = 0;
    EXPECT_EQ(registry_query(other, "v", nullptr, nullptr, &size), error_success);
    EXPECT_EQ(registry_close(other), error_success);

    registry_key untouched = nullptr;
    EXPECT_EQ(registry_open(hkey_current_user(), "Software\\VelkorTest\\Missing", &untouched), error_file_not_found);
    // A failed open leaves the caller's handle null, so there is nothing to close.
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(registry_open(key, "Missing", &untouched), error_file_not_found);

    // Creating below an open key, several levels at once.
    ASSERT_EQ(registry_create(key, "a\\b\\c", &other), error_success);
    registry_close(other);
    // Opening the middle level in other letter case shows that creating "a\\b\\c" made a real key
    // of each step, not one key with a long name.
    ASSERT_EQ(registry_open(hkey_current_user(), "Software\\VelkorTest\\Platform\\A\\B", &other), error_success);
    registry_close(other);

    // A null or empty subkey hands back the key itself.
    ASSERT_EQ(registry_open(key, "", &other), error_success);
    // The same handle, not a second one: closing other here would close the fixture's key, which
    // TearDown still has to close.
    EXPECT_EQ(other, key);
    EXPECT_EQ(registry_close(hkey_current_user()), error_success);  // harmless for a root
}

TEST_F(Registry, BadHandlesAndNamesAreRefused) {
    std::uint32_t size = 0;
    registry_key out = nullptr;
    EXPECT_EQ(registry_set(nullptr, "x", reg_sz, "a", 2), error_invalid_handle);
    EXPECT_EQ(registry_query(nullptr, "x", nullptr, nullptr, &size), error_invalid_handle);
    EXPECT_EQ(registry_create(nullptr, "x", &out), error_invalid_handle);
    // A subkey path may not begin with a separator; the parent handle is valid here, so the name
    // alone is refused.
    EXPECT_EQ(registry_create(key, "\\lead", &out), error_bad_pathname);
    EXPECT_EQ(out, nullptr);
}

#ifndef _WIN32
// The store itself: what only the POSIX build has.
TEST_F(Registry, StoreNamesNeverBecomePaths) {
    // These names are accepted, not refused: they stay text inside the store file, so dots and
    // slashes lead nowhere on disk.
    for (const char* hostile : {"..\\..\\..\\escape", "../../escape", "/etc/passwd", "a/../../b"}) {
        registry_key k = nullptr;
        ASSERT_EQ(registry_create(key, hostile, &k), error_success) << hostile;
        EXPECT_EQ(registry_set(k, "../../v", reg_sz, "x", 2), error_success);
        registry_close(k);
    }
    // Only the root's store file and the lock: no temporary file left, no
    // folder made from a name, nothing outside.
    std::set<std::string> names;
    // The whole listing is compared, so one unexpected entry of any kind fails the test.
    for (const auto& e : fs::directory_iterator(store.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"HKEY_CURRENT_USER.store", "store.lock"}));
    EXPECT_FALSE(fs::exists(store.path().parent_path() / "escape"));
}

TEST_F(Registry, DamagedStoreIsRefusedNotOverwritten) {
    ASSERT_EQ(set_text("v", "1"), error_success);
    const fs::path file = store.path() / "HKEY_CURRENT_USER.store";
    std::string bytes = test::read_file(file);
    // One byte short is enough: the read and the write must both report the damage, and the file
    // must keep the shortened bytes. A write that took the store for an empty one would wipe out
    // whatever could still be recovered.
    bytes.resize(bytes.size() - 1);  // cut off, as no write of ours ever leaves it
    test::write_file(file, bytes);
    std::uint32_t size = 0;
    EXPECT_EQ(registry_query(key, "v", nullptr, nullptr, &size), error_bad_db);
    EXPECT_EQ(set_text("w", "2"), error_bad_db);
    EXPECT_EQ(test::read_file(file), bytes);
}

TEST_F(Registry, StoreThatCannotBeReadIsAnErrorOfEveryCall) {
    // A folder in the store's place, and a store whose reading fails
    // (/proc/self/mem cannot be read at its start: EIO).
    const fs::path file = store.path() / "HKEY_CURRENT_USER.store";
    const auto as_folder = [&] { fs::create_directory(file); };
    const auto unreadable = [&] { fs::create_symlink("/proc/self/mem", file); };
    for (const auto& make_store : {std::function<void()>(as_folder), std::function<void()>(unreadable)}) {
        // The handle is dropped before its store is taken away. The first round closes the
        // fixture's key, the second has only null to pass.
        registry_close(key);
        key = nullptr;
        // For the symbolic link this removes the link itself, not what it points to.
        fs::remove_all(file);
        make_store();
        std::uint32_t size = 0;
        registry_key k = nullptr;
        // Only success is ruled out, as the two kinds of store need not fail with the same code.
        EXPECT_NE(registry_query(hkey_current_user(), "v", nullptr, nullptr, &size), error_success);
        EXPECT_NE(registry_set(hkey_current_user(), "v", reg_sz, "1", 2), error_success);
        EXPECT_NE(registry_open(hkey_current_user(), "Software", &k), error_success);
        EXPECT_NE(registry_create(hkey_current_user(), "Software\\VelkorTest\\Platform", &k), error_success);
        EXPECT_EQ(k, nullptr);
        EXPECT_NE(registry_delete_tree(hkey_current_user(), "Software"), error_success);
        EXPECT_TRUE(fs::is_directory(file) || fs::is_symlink(file));  // nothing written over it
    }
    // TearDown needs a usable store and an open key again, so both are made anew.
    fs::remove_all(file);
    ASSERT_EQ(registry_create(hkey_current_user(), "Software\\VelkorTest\\Platform", &key), error_success);
}

// Both processes add values to one key through the same store file. If either wrote back a copy
// read before the other's change, some of the 80 names would be missing at the end.
TEST_F(Registry, ProcessesWritingAtOnceLoseNothing) {
    constexpr int each = 40;
    const auto write_values = [&](const char* prefix) {
        for (int i = 0; i < each; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (set_text(name.c_str(), "x") != error_success) return false;
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit leaves at once, so the child runs neither the fixture's TearDown nor the rest of the
    // test program, which would delete the key the parent is still using.
    if (child == 0) ::_exit(write_values("child") ? 0 : 1);
    const bool parent_ok = write_values("parent");
    int status = 0;
    // The child is reaped before parent_ok is checked, so a failure there leaves no process
    // behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(parent_ok);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* prefix : {"child", "parent"})
        for (int i = 0; i < each; ++i) {
            std::uint32_t size = 0;
            EXPECT_EQ(registry_query(key, (prefix + std::to_string(i)).c_str(), nullptr, nullptr, &size), error_success)
                << prefix << i;
        }
}

TEST_F(Registry, AWriterKilledMidWayLeavesAWholeStore) {
    // The child rewrites one large value over and over until it is killed;
    // whatever moment that was, the value reads back as one whole version.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each version is one letter repeated, 'a' to 'z' and round again, so a mix of two
        // versions would show as two different letters. The loop has no end of its own; the kill
        // stops it.
        for (char c = 'a';; c = c == 'z' ? 'a' : c + 1) set_text("big", std::string(256 * 1024, c).c_str());
    }
    ::usleep(150 * 1000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // 262144 letters and the null, 262145 bytes: exactly one whole version. The null is popped off
    // before the letters are compared.
    std::string value(256 * 1024 + 1, '\0');
    std::uint32_t size = static_cast<std::uint32_t>(value.size());
    const long e = registry_query(key, "big", nullptr, value.data(), &size);
    // Not a failure: killed before its first write was complete, the child leaves no value to
    // judge.
    if (e == error_file_not_found) GTEST_SKIP() << "the child wrote nothing in time";
    ASSERT_EQ(e, error_success);
    ASSERT_EQ(size, value.size());
    value.pop_back();
    EXPECT_EQ(value, std::string(value.size(), value[0]));
}

TEST_F(Registry, StoreFolderComesFromTheSetterThenTheEnvironment) {
    ASSERT_EQ(set_text("v", "1"), error_success);
    test::scratch_dir other;
    set_registry_folder(other.path().string());
    std::uint32_t size = 0;
    // The key is not in the other store.
    EXPECT_EQ(registry_query(key, "v", nullptr, nullptr, &size), error_key_deleted);
    set_registry_folder("");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", other.path().c_str(), 1);
    registry_key k = nullptr;
    ASSERT_EQ(registry_create(hkey_current_user(), "Software\\VelkorTest\\Env", &k), error_success);
    registry_close(k);
    EXPECT_TRUE(fs::exists(other.path() / "velkor" / "registry" / "HKEY_CURRENT_USER.store"));
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    // Back to the scratch store, so that TearDown deletes its key there.
    set_registry_folder(store.path().string());
}
#endif

}  // namespace
}  // namespace velkor::platform
