#include "viewer/document_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_listing.h"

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

TEST(DocumentLoader, DecodesWhenTheHeadNamesUtf8) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const std::string plain = "<?xml version=\"1.0\"?>";
    const std::string body = "<r><v>\xC5\x91</v></r>";  // "ő" in UTF-8
    const std::vector<load_case> cases = {
        {"encoding named", decl + body, {decl, "<r>", "<v> : \xF5"}},
        {"no encoding", plain + body, {plain, "<r>", "<v> : \xC5\x91"}},
        {"upper case and no hyphen", "<?xml encoding=\"UTF8\"?>" + body, {"<?xml encoding=\"UTF8\"?>", "<r>", "<v> : \xC5\x91"}},
        {"named in a comment", plain + "<!-- Utf-8 -->" + body, {plain, "<r>", "<v> : \xF5"}},
        {"named after byte 510", plain + "<r><v>\xC5\x91</v>" + std::string(500, ' ') + "<!--utf-8--></r>",
         {plain, "<r>", "<v> : \xC5\x91"}},
        {"byte-order mark removed", "\xEF\xBB\xBF" + decl + body, {decl, "<r>", "<v> : \xF5"}},
        {"byte-order mark kept", "\xEF\xBB\xBF" + plain + body, {}},
        {"NUL ends the text", plain + "<r><v>1</v></r>" + std::string(1, '\0') + "<x>", {plain, "<r>", "<v> : 1"}},
        {"NUL cuts the document", plain + "<r><v>1</v>" + std::string(1, '\0') + "</r>", {plain}},
        {"empty file", "", {}},
    };
    test::scratch_dir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("doc.xml");
        test::write_file(path, c.bytes);
        memory_outline outline;
        const NodeHandle prolog = load_document(outline, path.c_str());
        EXPECT_EQ(texts_of(outline), c.texts) << c.name;
        EXPECT_EQ(prolog.is_null(), c.texts.empty()) << c.name;
        if (!prolog.is_null()) {
            EXPECT_EQ(outline.first_visible(), prolog) << c.name;
        }
    }
}

TEST(DocumentLoader, MissingAndUnopenableFiles) {
    test::scratch_dir dir;
    memory_outline outline;
    outline.insert_node(NodeHandle(), "<old>", 0, 0, true);

    // A path that cannot be opened leaves the previous outline.
    const std::string unopenable = dir.file("no such folder/x.xml");
    EXPECT_TRUE(load_document(outline, unopenable.c_str()).is_null());
    EXPECT_EQ(outline.size(), 1u);

    // A missing file is created empty, and the outline is cleared.
    const std::string missing = dir.file("missing.xml");
    EXPECT_TRUE(load_document(outline, missing.c_str()).is_null());
    EXPECT_EQ(outline.size(), 0u);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "missing.xml"));
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "missing.xml"), 0u);
}

}  // namespace
}  // namespace velkor
