#include "viewer/document_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "fileio/files.h"
#include "tests/support/test_support.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_listing.h"
#include "viewer/parallel_chunks.h"
#include "viewer/testing.h"

namespace velkor {
namespace {

struct load_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;  // the node texts in insertion order
};

std::vector<std::string> texts_of(const memory_outline& outline) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < outline.size(); ++i) texts.emplace_back(outline.text(i));
    return texts;
}

// The text as UTF-16 with its byte-order mark.
std::string utf16(std::u16string_view text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

TEST(DocumentLoader, ReadsEachEncodingAsItsBeginningShows) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const std::string plain = "<?xml version=\"1.0\"?>";
    const std::string body = "<r><v>\xC5\x91</v></r>";  // "ő" in UTF-8
    const std::string not_utf8 = "<r><v>\xE9t\xF5</v></r>";  // "étő" in Windows-1250
    const std::string latin2 = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>";
    const std::vector<load_case> cases = {
        {"UTF-8 named", decl + body, {decl, "<r>", "<v> : \xF5"}},
        // A four-byte lead with bad continuations takes its three bytes.
        {"UTF-8 named, a bad sequence", decl + "<r><v>\xF0" "abcdefgh</v></r>", {decl, "<r>", "<v> : defgh"}},
        {"no encoding named, UTF-8 bytes", plain + body, {plain, "<r>", "<v> : \xF5"}},
        {"no declaration, UTF-8 bytes", body, {"<r>", "<v> : \xF5"}},
        {"no encoding named, other bytes", plain + not_utf8, {plain, "<r>", "<v> : \xE9t\xF5"}},
        {"another encoding named", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + body,
         {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "<r>", "<v> : \xC5\x91"}},
        {"UTF8 without the hyphen names another", "<?xml encoding=\"UTF8\"?>" + body,
         {"<?xml encoding=\"UTF8\"?>", "<r>", "<v> : \xC5\x91"}},
        // Decoded by the name even though a stray byte makes it no UTF-8.
        {"UTF-8 named in a comment", plain + "<!-- Utf-8 -->" + body + "\xE9", {plain, "<!-- Utf-8 -->", "<r>", "<v> : \xF5"}},
        {"UTF-8 named after byte 510", plain + "<r><v>\xE9</v>" + std::string(500, ' ') + "<!--utf-8--></r>",
         {plain, "<r>", "<v> : \xE9"}},
        {"byte-order mark, no encoding named", "\xEF\xBB\xBF" + plain + body, {plain, "<r>", "<v> : \xF5"}},
        {"byte-order mark, UTF-8 named", "\xEF\xBB\xBF" + decl + body, {decl, "<r>", "<v> : \xF5"}},
        {"byte-order mark before bytes that are not UTF-8", "\xEF\xBB\xBF" + plain + not_utf8,
         {plain, "<r>", "<v> : \xE9t\xF5"}},
        // Š š ő and a C1 control of ISO-8859-2; its name wins over a
        // "UTF-8" in a comment.
        {"ISO-8859-2 declared", latin2 + "<!-- not UTF-8 --><r><v>\xA9\xB9\xF5\x85</v></r>",
         {latin2, "<!-- not UTF-8 -->", "<r>", "<v> : \x8A\x9A\xF5?"}},
        {"byte-order mark before an ISO-8859-2 declaration", "\xEF\xBB\xBF" + latin2 + "<r><v>\xA9</v></r>",
         {latin2, "<r>", "<v> : \x8A"}},
        {"ISO-8859-2 by another of its names", "<?xml version='1.0' encoding = 'latin2'?><r><v>\xA9</v></r>",
         {"<?xml version='1.0' encoding = 'latin2'?>", "<r>", "<v> : \x8A"}},
        // ő, €, an emoji (no Windows-1250 form) and a lone surrogate.
        {"UTF-16, little-endian", utf16(u"<?xml version=\"1.0\"?><r><v>\u0151\u20AC\U0001F600\xD800x</v></r>", false),
         {plain, "<r>", "<v> : \xF5\x80??x"}},
        {"UTF-16, big-endian", utf16(u"<r><v>\u0151</v></r>", true), {"<r>", "<v> : \xF5"}},
        {"NUL ends the text", plain + "<r><v>1</v></r>" + std::string(1, '\0') + "<x>", {plain, "<r>", "<v> : 1"}},
        {"NUL cuts the document", plain + "<r><v>1</v>" + std::string(1, '\0') + "</r>", {plain}},
        {"empty file", "", {}},
    };
    test::scratch_dir dir;
    // Also with the passes over the bytes split as a big document's are.
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{3}, std::size_t{5}}) {
        if (chunk) set_chunking(chunk, true);
        for (const auto& c : cases) {
            const std::string path = dir.file("doc.xml");
            test::write_file(path, c.bytes);
            memory_outline outline;
            const NodeHandle first = load_document(outline, path.c_str());
            EXPECT_EQ(texts_of(outline), c.texts) << c.name << ", chunks of " << chunk;
            EXPECT_EQ(first.is_null(), c.texts.empty()) << c.name;
            if (!first.is_null()) {
                EXPECT_EQ(outline.first_visible(), first) << c.name;
            }
        }
        reset_chunking();
    }
}

// The loader only reads: a document that another program holds open for
// writing (an editor) is loaded, and on POSIX a watcher of the file sees it
// read, not written (an editor would take a close after writing for a save).
TEST(DocumentLoader, ReadsWithoutTakingWriteAccess) {
    test::scratch_dir dir;
    const std::string path = dir.file("doc.xml");
    test::write_file(path, "<r><a>1</a></r>");
    files editor(path.c_str(), 0);
    ASSERT_TRUE(editor.open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL));
#ifndef _WIN32
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
#endif
    memory_outline outline;
    load_document(outline, path.c_str());
    EXPECT_EQ(texts_of(outline), (std::vector<std::string>{"<r>", "<a> : 1"}));
#ifndef _WIN32
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof events);
    close(watch);
    ASSERT_GT(n, 0);
    std::uint32_t seen = 0;
    for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        seen |= event->mask;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE);
    EXPECT_FALSE(seen & IN_CLOSE_WRITE);
#endif
}

TEST(DocumentLoader, OpensExistingFilesOnly) {
    test::scratch_dir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    // A path that cannot be opened, a missing file and a folder each leave
    // the outline empty, and nothing is created.
    for (const std::string name : {"no such folder/x.xml", "missing.xml", "folder"}) {
        memory_outline outline;
        outline.insert_node(NodeHandle(), "<old>", 0, 0, true);
        EXPECT_TRUE(load_document(outline, dir.file(name).c_str()).is_null()) << name;
        EXPECT_EQ(outline.size(), 0u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no such folder"));
}

}  // namespace
}  // namespace velkor
