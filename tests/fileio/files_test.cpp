/*
 * Checks the files class, which reads and writes bytes and separated lines, against real files in
 * a scratch folder. opened() writes the given bytes and returns an object open on them, and
 * contents() reads the file back without going through that object. Much of what is checked is
 * state that one call leaves for the next: the position, the end and start flags, the last line,
 * the separator and the key. Read and seek failures come from a file system put in place of the
 * real one for the length of a scope.
 */
#include "fileio/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/w1250.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"
#include "text/settings.h"

namespace velkor {
namespace {

constexpr std::uint32_t read_write = GENERIC_READ | GENERIC_WRITE;
// Several tests read the file back or open it a second time while the first handle is still open,
// so that handle has to share both ways.
constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

class Files : public ::testing::Test {
protected:
    // One test switches the code page setting, which must not reach the next one.
    void TearDown() override { reset_settings(); }

    // A file of `bytes` in the scratch folder, opened read and write.
    std::unique_ptr<files> opened(std::string_view bytes, int line_size = 512, std::string_view name = "f.txt") {
        // The file is written anew on each call, so opening a name a second time replaces its
        // contents under any object already open on it.
        test::write_file(dir.path() / std::string(name), bytes);
        auto f = std::make_unique<files>(dir.file(name).c_str(), line_size);
        EXPECT_EQ(f->open(read_write, share_all, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL), 1);
        return f;
    }
    std::string contents(std::string_view name = "f.txt") { return test::read_file(dir.path() / std::string(name)); }

    test::scratch_dir dir;
};

TEST_F(Files, ConstructionSetsTheDefaults) {
    // Constructing only stores the path and the defaults. No file is touched until open().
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
    // Closing what was never opened reports 0 and does no harm.
    EXPECT_EQ(f.close(), 0);
}

TEST_F(Files, OpenMissingFile) {
    files missing(dir.file("none.xml").c_str(), 512);
    // A failed open sets both flags, so a loop that reads until at_end() stops at once.
    // OPEN_EXISTING must not leave a new file behind.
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
    // An empty file is at its end and its start from the moment it is opened, before any read.
    EXPECT_EQ(created.at_end(), 1);
    EXPECT_EQ(created.at_start(), 1);
    EXPECT_EQ(created.file_length(), 0u);
    EXPECT_EQ(created.close(), 1);
    EXPECT_EQ(created.handle, nullptr);
    // The first close cleared the handle, so the second has nothing to close and returns 0.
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
    // Attaching another path lets go of the open file.
    EXPECT_EQ(f->handle, nullptr);
    EXPECT_EQ(f->open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), 0);
    f->attach(dir.file("f.txt").c_str());
    // The open succeeds, yet the end flag is still the one the failed open left. The two-byte read
    // below clears both.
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
    // Starts at a value no read here can give, so the test sees that the count is really set.
    std::uint32_t got = 99;
    EXPECT_EQ(f->read_bytes(b, 3, &got), 1);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(b, 3), "hel");
    EXPECT_EQ(f->read_bytes(b, 8, &got), 1);  // fewer than asked: not yet the end
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(f->at_end(), 0);
    // The end shows only when a read delivers nothing: it returns 0, sets the count to 0 and
    // raises the flag.
    EXPECT_EQ(f->read_bytes(b, 8, &got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(f->at_end(), 1);
    // Seeking does not clear the flag; a position past the end is the end too.
    EXPECT_EQ(f->seek(0, FILE_BEGIN), 0u);
    EXPECT_EQ(f->at_end(), 1);
    // Five bytes of file and 10 beyond them give position 15. The seek itself is no error.
    EXPECT_EQ(f->seek(10, FILE_END), 15u);
    EXPECT_EQ(f->read_bytes(b, 1, &got), 0);
    EXPECT_EQ(f->at_end(), 1);
}


TEST_F(Files, OpeningAgainClosesTheOldHandle) {
    auto f = opened("x");
    // Without sharing, the old handle would keep the new open out.
    ASSERT_EQ(f->open(read_write, 0, OPEN_EXISTING, 0), 1);
    // This second open without sharing can succeed only if the handle from the first is closed
    // before the new one is asked for.
    ASSERT_EQ(f->open(read_write, 0, OPEN_EXISTING, 0), 1);
    EXPECT_EQ(f->close(), 1);
    files other(dir.file("f.txt").c_str(), 8);
    // A different object getting the file to itself shows that close() left no handle behind.
    EXPECT_EQ(other.open(read_write, 0, OPEN_EXISTING, 0), 1);
}

TEST_F(Files, PathsTooLongNeverOpen) {
    const std::string folder = dir.file("");
    // Filled up to exactly 300 characters, however long the scratch folder's own path is.
    const std::string path = folder + std::string(300 - folder.size(), 'p');
    files f(path.c_str(), 16);
    // The stored path holds 255 characters. Opening that cut path would create a file under a
    // wrong name, so open() refuses instead and sets the flags as for a missing file.
    EXPECT_EQ(std::string(f.file_path), path.substr(0, 255));
    EXPECT_EQ(f.open(read_write, share_all, OPEN_ALWAYS, 0), 0);
    EXPECT_EQ(f.at_end(), 1);
    EXPECT_EQ(f.at_start(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // not even the cut name
    // The refusal belongs to the path and not to the object: after attaching a short one it opens.
    f.attach(dir.file("short").c_str());
    EXPECT_EQ(f.open(read_write, share_all, OPEN_ALWAYS, 0), 1);
}

TEST_F(Files, ReadLinesForwards) {
    auto f = opened("a\r\nbc\r\n");
    char line[513];
    EXPECT_EQ(std::string(f->read_lines(1, line)), "a");
    EXPECT_EQ(std::string(f->read_lines(1, line)), "bc");
    // The last separator has been read, but the end is noticed only by the next call, which finds
    // nothing.
    EXPECT_EQ(f->at_end(), 0);
    EXPECT_EQ(std::string(f->read_lines(1, line)), "");
    EXPECT_EQ(f->at_end(), 1);
    // Three bytes for "a" and four for "bc", separators included. The read at the end did not move
    // the position.
    EXPECT_EQ(f->position(), 7u);

    auto g = opened("l1\r\nl2\r\nl3\r\nl4", 512, "g.txt");
    // A count of 0 reads one line, just like 1.
    EXPECT_EQ(std::string(g->read_lines(0, line)), "l1");
    EXPECT_EQ(std::string(g->read_lines(2, line)), "l3");  // skips one, returns the next
    g->seek(0, FILE_BEGIN);
    EXPECT_EQ(std::string(g->read_lines(9, line)), "l4");  // stops at the end
    EXPECT_EQ(std::string(g->last_line()), "l4");
}

TEST_F(Files, LongLinesComeInPieces) {
    // The line size is smaller than the maximum: the caller's buffer gets the
    // piece, the line buffer what fits in it.
    auto f = opened("0123456789\r\nxy", 4);
    // Seven characters and the closing zero.
    char line[8];
    std::uint32_t got = 0;
    EXPECT_EQ(f->read_next_line(line, 7, &got), 1);
    // No separator lies within the first seven bytes, so the position stays inside the line and
    // the next call goes on from there.
    EXPECT_EQ(std::string(line), "0123456");
    EXPECT_EQ(got, 7u);
    // last_line() is cut to the line size of 4, although the caller got the longer piece.
    EXPECT_EQ(std::string(f->last_line()), "0123");
    EXPECT_EQ(f->read_next_line(line, 7, &got), 1);
    EXPECT_EQ(std::string(line), "789");
    EXPECT_EQ(got, 5u);             // the piece and the separator...
    EXPECT_EQ(f->position(), 12u);  // ...after which the position stands
    // The last line has no separator and still counts as a line.
    EXPECT_EQ(f->read_next_line(line, 7, &got), 1);
    EXPECT_EQ(std::string(line), "xy");
    EXPECT_EQ(f->read_next_line(line, 7, &got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(std::string(line), "");
    EXPECT_EQ(f->at_end(), 1);
}

TEST_F(Files, ReadLinesBackwards) {
    // A separator at the very end closes the last line and does not begin an empty one, so "\r\n"
    // alone is one empty line. Between two separators there is an empty line.
    struct backwards_case {
        const char* text;
        std::vector<std::string> lines;  // from the end towards the start
    } cases[] = {
        {"one\r\ntwo\r\nthree\r\n", {"three", "two", "one"}},
        {"one\r\ntwo", {"two", "one"}},
        {"a\r\n\r\nb\r\n", {"b", "", "a"}},
        {"\r\n", {""}},
        {"solo", {"solo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hex(c.text));
        auto f = opened(c.text);
        // Backward reading goes from the current position, so it has to be put at the end first.
        f->seek(0, FILE_END);
        char line[513];
        std::uint32_t got = 0;
        for (const auto& expected : c.lines) {
            const std::uint32_t before = f->position();
            EXPECT_EQ(std::string(f->read_prev_line(line, 512, &got)), expected);
            EXPECT_EQ(std::string(f->last_line()), expected);
            // The count covers the separator too. In the first text "three" moves the position
            // from 17 to 10, which gives 7 and not 5.
            EXPECT_EQ(got, before - f->position());
        }
        EXPECT_EQ(f->position(), 0u);
        // With nothing left before the position the result is an empty string, just as for an
        // empty line. The count of 0 and the start flag tell the two apart.
        EXPECT_EQ(std::string(f->read_prev_line(line, 512, &got)), "");
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(f->at_start(), 1);
    }

    auto f = opened("one\r\ntwo\r\nthree\r\n");
    char line[513];
    f->seek(0, FILE_END);
    // Minus two returns the second line from the end and leaves the position at its start, byte 5.
    EXPECT_EQ(std::string(f->read_lines(-2, line)), "two");
    EXPECT_EQ(std::string(f->read_lines(-5, line)), "one");  // stops at the start
    EXPECT_EQ(std::string(f->read_lines(-1, line)), "one");  // at the start: forwards
    EXPECT_EQ(std::string(f->read_lines(1, line)), "two");
}

TEST_F(Files, LongLinesBackwardsComeInPiecesAndLoseNothing) {
    auto f = opened("ab\r\n0123456789\r\n");
    f->seek(0, FILE_END);
    // Four characters and the closing zero.
    char line[5];
    std::uint32_t got = 0;
    std::vector<std::string> pieces;
    while (f->position() > 0) pieces.push_back(f->read_prev_line(line, 4, &got));
    // The ten digits are divided from the line's start, so the odd piece "89" comes first on the
    // way back. These are the same pieces that a forward read of four at a time gives.
    EXPECT_EQ(pieces, (std::vector<std::string>{"89", "4567", "0123", "ab"}));
}

TEST_F(Files, OtherSeparatorsBothWays) {
    // With "\n" as separator a "\r" before it belongs to the line. The "<EN" at the end is only
    // the beginning of a separator and stays text.
    struct separator_case {
        const char* separator;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {";", "a;bb;;ccc;", {"a", "bb", "", "ccc"}},
        {"\n", "x\ny\r\nz", {"x", "y\r", "z"}},
        {"<END>", "rec1<END>rec2<END>r<EN", {"rec1", "rec2", "r<EN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        auto f = opened(c.text);
        ASSERT_EQ(f->set_separator(c.separator), 1);
        char line[513];
        // Pieces read backwards are put in at the front, so both lists can be compared with the
        // same expected lines.
        std::vector<std::string> forwards, backwards;
        std::uint32_t got = 0;
        while (f->read_next_line(line, 512, &got)) forwards.push_back(line);
        EXPECT_EQ(forwards, c.lines);
        while (f->position() > 0) backwards.insert(backwards.begin(), f->read_prev_line(line, 512, &got));
        // No seek is needed between the loops: the forward one ends at the end of the file, where
        // the backward one begins.
        EXPECT_EQ(backwards, c.lines);
    }
}

TEST_F(Files, SetSeparator) {
    files f("x", 8);
    // Nine characters are the longest separator accepted. A refusal leaves the old separator and
    // its length as they were.
    EXPECT_EQ(f.set_separator("0123456789"), 0);  // ten characters
    EXPECT_EQ(std::string(f.separator), "\r\n");
    EXPECT_EQ(f.set_separator(""), 0);            // would match everywhere
    EXPECT_EQ(f.separator_length, 2);
    EXPECT_EQ(f.set_separator("123456789"), 1);
    EXPECT_EQ(std::string(f.separator), "123456789");
    EXPECT_EQ(f.separator_length, 9);
    // A short separator after a long one must leave nothing of the old text behind.
    EXPECT_EQ(f.set_separator("|"), 1);
    EXPECT_EQ(std::string(f.separator), "|");
    EXPECT_EQ(f.separator_length, 1);
}

TEST_F(Files, LineCountLeavesPositionAndFlags) {
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nbc", 2}, {"a\r\nbc\r\n", 2}, {"\r\n\r\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hex(c.text));
        auto f = opened(c.text);
        // Taken before counting, because the flag already differs by case: the empty file is at
        // its end as soon as it is opened.
        const int end_before = f->at_end();
        EXPECT_EQ(f->line_count(), c.lines);
        EXPECT_EQ(f->position(), 0u);
        EXPECT_EQ(f->at_end(), end_before);
    }
    auto f = opened("a\r\nbc\r\nd");
    char line[513];
    // Moves past "a", so only "bc" and "d" are left to count.
    f->read_lines(1, line);
    EXPECT_EQ(f->line_count(), 2);  // from the position on
    // Reading goes on where it stood, though line_count() had to run to the end of the file.
    EXPECT_EQ(std::string(f->read_lines(1, line)), "bc");
    files closed("x", 8);
    EXPECT_EQ(closed.line_count(), 0);
}

TEST_F(Files, LineReadingStopsOnReadFailures) {
    // Opened before the faulty file system goes in, so the failures meet the line reading and not
    // the preparation.
    auto f = opened("a\r\nb\r\nc\r\n");
    platform::faulty_file_system faults;
    platform::scoped_file_system use(faults);
    faults.reads.fail_at = 1;
    // Every read from the first on fails, so trying again inside a call cannot help.
    faults.reads.persistent = true;
    char line[513];
    std::uint32_t got = 0;
    EXPECT_EQ(f->read_next_line(line, 512, &got), 0);
    EXPECT_EQ(f->position(), 0u);
    EXPECT_EQ(f->line_count(), 0);
    EXPECT_EQ(std::string(f->read_lines(5, line)), "");
    f->seek(0, FILE_END);
    EXPECT_EQ(std::string(f->read_lines(-5, line)), "");
    // The text is 9 bytes long. Reading backwards failed before it could move away from the end.
    EXPECT_EQ(f->position(), 9u);

    // A seek that fails is no end of the file, and a line read that cannot
    // move back to the next line's start reads nothing: no line is lost.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // The faults are cleared before the rewind, so that it cannot fail itself, and the n-th
        // seek is set to fail only afterwards.
        faults.reads = {};
        faults.seeks = {};
        f->seek(0, FILE_BEGIN);
        faults.seeks.fail_at = n;
        std::string lines;
        int failed = 0;
        // The cap keeps a fault in the reading from turning into an endless loop. Three lines, the
        // end and the odd failed call fit within eight.
        for (int calls = 0; calls < 8; ++calls) {
            if (f->read_next_line(line, 512, &got))
                lines += std::string(line) + "|";
            else if (!f->at_end())
                ++failed;
            else
                break;
        }
        EXPECT_EQ(lines, "a|b|c|");
        // Each injected failure must surface as one failed read. Since the joined lines are
        // complete, the call after it delivered the line that was held up.
        EXPECT_EQ(failed, faults.seeks.failures);
        EXPECT_EQ(f->at_end(), 1);
    }
    faults.seeks = {};

    // Short reads from the system change no line, either way.
    faults.reads = {};
    faults.short_reads = 2;
    f->seek(0, FILE_BEGIN);
    std::string joined;
    while (f->read_next_line(line, 512, &got)) joined += std::string(line) + "|";
    EXPECT_EQ(joined, "a|b|c|");
    while (f->position() > 0) joined += std::string(f->read_prev_line(line, 512, &got)) + "|";
    // The string is carried on from the forward pass, so the second half is the same lines in
    // reverse.
    EXPECT_EQ(joined, "a|b|c|c|b|a|");
}

TEST_F(Files, XorKey) {
    auto f = opened("");
    f->set_key("K");
    EXPECT_EQ(f->key_length, 1);
    char two[] = "ab";
    std::uint32_t put = 0;
    ASSERT_EQ(f->write_bytes(two, 2, &put), 1);
    EXPECT_EQ(put, 2u);
    // Worked out here by hand, so the check does not lean on the class's own XOR.
    const std::string stored = {static_cast<char>('a' ^ 'K'), static_cast<char>('b' ^ 'K')};
    // The XOR is done in the caller's buffer. Writing the same buffer again would turn it back and
    // store plain text.
    EXPECT_EQ(std::string(two), stored);  // the caller's bytes stay XORed
    EXPECT_EQ(contents(), stored);
    f->seek(0, FILE_BEGIN);
    char back[3] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(f->read_bytes(back, 2, &got), 1);
    EXPECT_EQ(std::string(back), "ab");

    // A longer key restarts on every call: only the same pieces read back.
    f->set_key("xyz");
    char text[] = "hello world";
    f->seek(0, FILE_BEGIN);
    // All 11 bytes go out in one call and come back in one read_all(), so the three-byte key falls
    // on the same bytes both times.
    ASSERT_EQ(f->write_bytes(text, 11, &put), 1);
    char* all = f->read_all();
    EXPECT_EQ(std::string(all), "hello world");
    // The array from read_all() belongs to the caller and has to be freed with delete[].
    delete[] all;
    // Bytes beyond those read are left alone.
    char tail[8] = "1234567";
    // Two bytes before the end, a request for seven gets two. Undoing the XOR over all seven would
    // spoil the other five.
    f->seek(-2, FILE_END);
    ASSERT_EQ(f->read_bytes(tail, 7, &got), 1);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(tail + 2), "34567");

    // An empty key switches the XOR off and clears the pointer, so the next write leaves both
    // buffer and file plain.
    f->set_key("");
    EXPECT_EQ(f->key, nullptr);
    char plain[] = "pq";
    f->seek(0, FILE_END);
    f->write_bytes(plain, 2, &put);
    EXPECT_EQ(std::string(plain), "pq");
    EXPECT_EQ(contents().substr(11), "pq");
}

TEST(XorWithKey, TwiceRestoresAndEmptyKeysChangeNothing) {
    char data[] = "Árvíztűrő\0tükör";
    // The size counts the zero in the middle and the closing one, so the whole array is compared
    // and the XOR has to go by length.
    const std::string original(data, sizeof data);
    xor_with_key(data, sizeof data, "kulcs");
    EXPECT_NE(std::string(data, sizeof data), original);
    EXPECT_EQ(data[0], static_cast<char>(original[0] ^ 'k'));
    // The key has five letters, so byte 5 meets the first of them again.
    EXPECT_EQ(data[5], static_cast<char>(original[5] ^ 'k'));
    EXPECT_EQ(xor_with_key(data, sizeof data, "kulcs"), data);
    EXPECT_EQ(std::string(data, sizeof data), original);
    // An empty or null key must leave the data alone; there is no key byte to take.
    xor_with_key(data, sizeof data, "");
    xor_with_key(data, sizeof data, nullptr);
    EXPECT_EQ(std::string(data, sizeof data), original);
}

TEST_F(Files, ConvertingWriteMode) {
    auto f = opened("");
    f->utf8_mode = 1;
    // A key is set on purpose: while utf8_mode is on, the bytes must be converted and the key
    // ignored.
    f->set_key("no XOR in this mode");
    struct converting_case {
        std::string source, written;
    } cases[] = {
        {"ő&"_w1250, "\xC5\x91&#38;"},
        {"\xE2", "\xE2"},  // â is not among the converted characters
        {"äëŁÝ©"_w1250, "\xC3\xA4\xC3\xAB\xC5\x81\xC3\x9D\xC2\xA9"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hex(c.source));
        // Each case writes over the start of the same file. A longer case before it may leave a
        // tail, so only the bytes just written are compared below.
        f->seek(0, FILE_BEGIN);
        std::string source = c.source;
        std::uint32_t put = 0;
        ASSERT_EQ(f->write_bytes(source.data(), static_cast<std::uint32_t>(source.size()), &put), 1);
        // Unlike the XOR, the conversion leaves the caller's bytes as they were.
        EXPECT_EQ(source, c.source);
        // The count returned is of bytes written to the file, which may be more than were passed
        // in.
        EXPECT_EQ(put, c.written.size());
        EXPECT_EQ(test::hex(contents().substr(0, c.written.size())), test::hex(c.written));
    }
    // Every character's pair is its UTF-8 form.
    for (int i = 0; i < files::utf8_char_count; ++i) {
        // The conversion takes a terminated string, so the single character gets a zero after it.
        const char c[2] = {static_cast<char>(f->utf8_chars[i]), 0};
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->utf8_pairs[i]), 2), platform::ansi_to_utf8(c));
    }
    // Far more than the work buffer holds, with every byte at its longest.
    std::string many(30000, '&');
    many += "őŰ"_w1250;
    f->seek(0, FILE_BEGIN);
    std::uint32_t put = 0;
    ASSERT_EQ(f->write_bytes(many.data(), static_cast<std::uint32_t>(many.size()), &put), 1);
    // 30,000 ampersands of five bytes and two letters of two: 150,000 + 4.
    EXPECT_EQ(put, 150004u);
    const std::string written = contents();
    EXPECT_EQ(written.size(), 150004u);
    // The last 14 bytes are two ampersands and the two letters. A character lost or doubled where
    // the buffer is emptied would shift them.
    EXPECT_EQ(written.substr(149990), "&#38;&#38;\xC5\x91\xC5\xB0");
    EXPECT_EQ(written.find("&#38;&#38;&#38;"), 0u);
}

TEST_F(Files, ByteOrderMarkAndReadAll) {
    auto f = opened("");
    ASSERT_EQ(f->write_bom(), 1);
    char rest[] = "<a/>";
    std::uint32_t put = 0;
    f->write_bytes(rest, 4, &put);
    // The position stands at the end after the writes, yet all seven bytes come back: read_all()
    // starts from the beginning of the file and stops at its end.
    char* all = f->read_all();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(test::hex(all), "EF BB BF 3C 61 2F 3E");
    EXPECT_EQ(f->position(), 7u);
    delete[] all;

    auto empty = opened("", 512, "empty.txt");
    all = empty->read_all();
    // An empty file gives an allocated empty string, to be freed like any other. The null pointer
    // is kept for an object that is not open, below.
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[0], '\0');
    EXPECT_EQ(empty->at_end(), 1);
    delete[] all;

    files closed("x", 8);
    EXPECT_EQ(closed.read_all(), nullptr);
    EXPECT_EQ(closed.file_length(), INVALID_FILE_SIZE);
}

TEST_F(Files, ReadLinesConvertsFromTheDosCodePage) {
    auto f = opened("\x94r\x8B\r\n\x94r\x8B");
    char line[513];
    setting_by_index(SET_OEMTOANSI, "0");
    // With the setting at 0 the bytes come through as they are in the file.
    EXPECT_EQ(test::hex(f->read_lines(1, line)), "94 72 8B");
    setting_by_index(SET_OEMTOANSI, "1");  // the default
    // In 852 0x94 is ö and 0x8B is ő, and the line arrives in Windows-1250. The setting changed
    // between two reads of one open file, so it is looked up at reading and not at opening.
    EXPECT_EQ(std::string(f->read_lines(1, line)), "örő"_w1250);
}

TEST_F(Files, LocksAndInformation) {
    auto f = opened("0123456789");
    auto g = opened("", 512, "f.txt");  // a second handle on the same file (emptied)
    // The file is empty by now, so these bytes lie beyond its end. They can be locked all the
    // same.
    EXPECT_EQ(f->lock(4, 2), 1);
    EXPECT_EQ(f->lock_offset, 4);
    // Bytes 4 and 5 are held by the first handle and the request overlaps them. lock_offset takes
    // the new offset even though the lock was refused.
    EXPECT_EQ(g->lock(5, 1), 0);
    EXPECT_EQ(g->lock_offset, 5);
    EXPECT_EQ(f->unlock(4, 2), 1);
    EXPECT_EQ(g->lock(5, 1), 1);
    // This handle holds byte 5 and not byte 6, so there is nothing to release.
    EXPECT_EQ(g->unlock(6, 1), 0);
    EXPECT_EQ(g->lock_offset, 6);
    platform::file_information info{};
    EXPECT_EQ(f->file_info(&info), 1);
    EXPECT_EQ(info.size_low, 0u);
    EXPECT_EQ(f->file_type(), FILE_TYPE_DISK);
    files closed("x", 8);
    EXPECT_EQ(closed.lock(0, 1), 0);
    EXPECT_EQ(closed.file_info(&info), 0);
}

// Any bytes, any maxima: line reading ends, never writes past a buffer (the
// sanitizer build watches), and never delivers more than asked.
TEST_F(Files, LineReadingSurvivesAnyBytes) {
    // A fixed seed makes every run go through the same 40 rounds, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps without error. The upper half is used because the low bits of such
    // a generator repeat after a few steps.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // Filled from single characters, so there is no closing zero and sizeof gives the seven
    // choices. The zero among them ends a line early for strlen.
    const char alphabet[] = {'\r', '\n', ';', 'a', '\0', '\xFF', '<'};
    // The last two begin and end with the same character, so the end of one match can look like
    // the beginning of another.
    const char* separators[] = {"\r\n", ";", "\n\r\n", "a;a"};
    for (int round = 0; round < 40; ++round) {
        std::string text(next() % 300, ' ');
        for (char& c : text) c = alphabet[next() % sizeof alphabet];
        // Line sizes run from 0 to 11, so the line buffer is often smaller than the piece asked
        // for and sometimes has no room at all.
        auto f = opened(text, static_cast<int>(next() % 12));
        f->set_separator(separators[round % 4]);
        const int maximum = static_cast<int>(next() % 20);
        // Exactly one byte more than the maximum, for the closing zero, so a write beyond that
        // leaves the buffer.
        std::vector<char> buffer(static_cast<std::size_t>(maximum) + 1);
        std::uint32_t got = 0;
        int steps = 0;
        // The texts have at most 299 bytes, so 1000 steps mean that the reading has stopped
        // advancing.
        while (f->read_next_line(buffer.data(), maximum, &got) && ++steps < 1000) {
            EXPECT_LE(std::strlen(buffer.data()), static_cast<std::size_t>(maximum));
            EXPECT_LE(std::strlen(f->last_line()), static_cast<std::size_t>(f->line_size));
        }
        EXPECT_LT(steps, 1000);
        for (steps = 0; f->position() > 0 && steps < 1000; ++steps) {
            f->read_prev_line(buffer.data(), maximum, &got);
            EXPECT_LE(std::strlen(buffer.data()), static_cast<std::size_t>(maximum));
            // With a maximum of 0 no text can be delivered, so one call is enough and the start
            // need not be reached.
            if (maximum == 0) break;
        }
        EXPECT_LT(steps, 1000);
        f->line_count();
        // read_lines() is given no maximum; what it may fill goes by the object's line size.
        std::vector<char> lines(static_cast<std::size_t>(f->line_size) + 1);
        // The count runs from -3 to 3, so both directions and zero are met.
        f->read_lines(static_cast<int>(next() % 7) - 3, lines.data());
    }
}

}  // namespace
}  // namespace velkor
