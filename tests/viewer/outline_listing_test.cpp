/*
 * Checks that one outline yields the same listing bytes by two routes: a memory_outline listed
 * afterwards, and a listing_writer that is itself the sink and hands out blocks while nodes
 * arrive. The same document is built into both, and the writer's collected blocks must add up to
 * the in-memory listing. Further tests pin the escapes and the character conversion, and the calls
 * after which finish() must report failure.
 */
#include "viewer/outline_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/outline_builder.h"

namespace velkor {
namespace {

const std::string prolog = "<?xml version=\"1.0\"?>";

TEST(OutlineListing, LinesInUtf8WithEscapes) {
    memory_outline outline;
    const NodeHandle r = outline.insert_node(NodeHandle(), "<r>", image_folder, image_folder, true);
    outline.expand_node(r);
    // Bytes F5, FB and 80 must come out as U+0151, U+0171 and U+20AC in UTF-8, and 81 as the
    // replacement character U+FFFD.
    outline.insert_node(r, "<a> : tab\there back\\slash cr\rlf\n\xF5\xFB\x80\x81", image_item, image_item, false);
    EXPECT_EQ(outline_listing(outline), "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : tab\\there back\\\\slash cr\\rlf\\n"
                                        "\xC5\x91\xC5\xB1\xE2\x82\xAC\xEF\xBF\xBD\n");
    EXPECT_EQ(outline_listing(outline, listing_form::tree),
              "<r>\n  <a> : tab\\there back\\\\slash cr\\rlf\\n\xC5\x91\xC5\xB1\xE2\x82\xAC\xEF\xBF\xBD\n");
}

// What the writer sends, block by block.
struct collected {
    // The callback from output() holds a pointer to this object, so the object must outlive the
    // writer and stay where it is. A failing callback still stores the block before it returns
    // false.
    std::string bytes;
    int blocks = 0;
    bool fail = false;
    listing_writer::output output() {
        return [this](const char* b, std::size_t n) {
            bytes.append(b, n);
            ++blocks;
            return !fail;
        };
    }
};

TEST(OutlineListing, WriterGivesTheLinesOfTheOutline) {
    // Small, wide and deep documents; the unexpanded levels of a deep chain
    // hold their lines back over many blocks. (The tree form of a deep chain
    // grows with the square of its depth: only the TSV form takes it.)
    std::string wide = prolog + "<r>";
    for (int k = 0; k < 60000; ++k) wide += "<a n=\"" + std::to_string(k) + "\">x\xF5\ty</a>";
    wide += "</r>";
    std::string deep = prolog + "<r>";
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 60000; ++k) deep += "<e" + std::to_string(k) + ">";
        deep += "x";
        // Counts from 59999 down to 0, so the innermost element closes first.
        for (int k = 60000; k-- > 0;) deep += "</e" + std::to_string(k) + ">";
    }
    deep += "</r>";
    struct listing_case {
        std::string document;
        listing_form form;
    };
    const std::string small = prolog + "<r><a>1</a><b><c/></b></r>";
    const std::vector<listing_case> cases = {{small, listing_form::tsv}, {small, listing_form::tree},
                                             {wide, listing_form::tsv},  {wide, listing_form::tree},
                                             {deep, listing_form::tsv}};
    for (const listing_case& c : cases) {
        memory_outline outline;
        build_outline(outline, c.document.c_str(), loader_depth_limit);
        collected out;
        listing_writer writer(c.form, out.output());
        build_outline(writer, c.document.c_str(), loader_depth_limit);
        EXPECT_TRUE(writer.finish());
        EXPECT_EQ(writer.nodes(), outline.size());
        // Compared as a bool, so a mismatch prints the document's first 40 characters and not two
        // listings of a megabyte or so.
        EXPECT_TRUE(out.bytes == outline_listing(outline, c.form)) << c.document.substr(0, 40);
        // True for the wide document (about 1.25 million bytes) and the deep one (about 2
        // million), not for the small one.
        if (c.document.size() > 1000000) {
            EXPECT_GT(out.blocks, 1);
        }
    }
}

TEST(OutlineListing, WriterRefusesWhatItCannotList) {
    collected out;
    listing_writer writer(listing_form::tsv, out.output());
    const NodeHandle a = writer.insert_node(NodeHandle(), "<a>", 0, 0, true);
    const NodeHandle b = writer.insert_node(a, "<b>", 0, 0, true);
    // A second top-level node ends the whole branch of <a>, <b> included.
    writer.insert_node(NodeHandle(), "<c>", 0, 0, false);
    // <a> and <b> are done: nothing may be inserted under them or expand
    // them any more.
    EXPECT_TRUE(writer.insert_node(b, "<d>", 0, 0, false).is_null());
    // The refused insertion is remembered until finish(), though the output accepted its blocks.
    EXPECT_FALSE(writer.finish());

    listing_writer expanding(listing_form::tsv, out.output());
    const NodeHandle x = expanding.insert_node(NodeHandle(), "<x>", 0, 0, true);
    expanding.insert_node(NodeHandle(), "<y>", 0, 0, false);
    expanding.expand_node(x);
    EXPECT_FALSE(expanding.finish());

    // An output that fails is reported.
    collected failing;
    failing.fail = true;
    listing_writer refused(listing_form::tsv, failing.output());
    refused.insert_node(NodeHandle(), "<a>", 0, 0, false);
    EXPECT_FALSE(refused.finish());
}

}  // namespace
}  // namespace velkor
