/*
 * Builds outlines from small XML texts and compares their listings, one TSV line per node, with
 * lines written by hand. The document tables go through outline_of, which builds each text both
 * with the index and by plain searches, so every row also checks that the two agree. In a listed
 * line the first field is the depth; a leaf then reads 1 0 0 and an element with children 0 1 1,
 * the last field telling whether it is expanded. Line breaks and TABs inside a text are listed as
 * \n and \t. Other tests call split_tag and build_node directly, make chosen insertions fail, or
 * look at nodes by their insertion index.
 */
#include "viewer/outline_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/outline_compare.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_listing.h"
#include "viewer/testing.h"

namespace velkor {
namespace {

const std::string prolog = "<?xml version=\"1.0\"?>";

// The outline as TSV lines, built with the index and checked against the
// plain searches, which must give the same outline.
std::string outline_of(const std::string& text, std::int8_t depth_limit = loader_depth_limit) {
    // Each builder fills an outline of its own, and the listings are compared as text, so a
    // difference in depth, flags or order counts as much as one in the node texts. A disagreement
    // is reported with the document but does not stop the test; the caller still gets the indexed
    // result to hold against its own expectation.
    memory_outline indexed;
    build_outline(indexed, text.c_str(), depth_limit);
    memory_outline plain;
    build_outline_unindexed(plain, text.c_str(), depth_limit);
    EXPECT_EQ(outline_listing(indexed), outline_listing(plain)) << text;
    return outline_listing(indexed);
}

struct outline_case {
    const char* name;
    std::string text;
    std::string outline;
};

TEST(OutlineBuilder, DocumentsGiveTheirOutlines) {
    const std::string p = "0\t0\t1\t1\t" + prolog + "\n";
    // A root that does not close itself needs both its tags: without "<r>" or "</r>" just the
    // prolog's line is left. Inside it, closing tags are matched by counting nested elements of
    // the same name. In "<r><x/><a><a>1</a></r>" the only "</a>" belongs to the inner <a>, so the
    // outer one runs up to "</r>" and the inner one stands at depth 2.
    const std::vector<outline_case> cases = {
        {"indented leaf", prolog + "\n<r>\n  <a>1</a>\n</r>", p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n"},
        {"siblings in order", prolog + "<r><a>x</a><b/><c>y</c></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : x\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t<c> : y\n"},
        {"attributes shown, pattern from the name", prolog + "<r a=\"1\"><item id=\"3\">x</item></r>",
         p + "0\t0\t1\t1\t<r a=\"1\">\n1\t1\t0\t0\t<item id=\"3\"> : x\n"},
        {"DOCTYPE as the first tag", "<!DOCTYPE r><r><a>1</a></r>", "0\t0\t1\t1\t<!DOCTYPE r>\n0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n"},
        {"mixed content", prolog + "<r><p>Hi <b>x</b></p></r>", p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<p> : Hi x\n"},
        {"siblings on their own lines", prolog + "\n<r>\n<a>1</a>\n<b>2</b>\n</r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        {"text on a new line loses its spaces", prolog + "<r>\n<a>\nhello world</a></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : helloworld\n"},
        {"text on the tag's line keeps them", prolog + "<r>\n<a>hello world\n x</a></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : hello world\\n x\n"},
        {"no root closing tag", prolog + "<r><a>1</a>", p},
        {"no root start tag", prolog + " text", p},
        {"no '>' at all", "<?xml", ""},
        {"empty text", "", ""},
        {"nested same name as a later sibling is counted", prolog + "<r><x/><a><a>1</a><b>2</b></a></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<x/>\n1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<a> : 1\n2\t1\t0\t0\t<b> : 2\n"},
        {"a run of '<' goes on at the last one", prolog + "<r><a>1</a><<b>2</b></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        {"'<' in an attribute value", prolog + "<r><x/><a v=\"<\">1</a><b>2</b></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<x/>\n1\t1\t0\t0\t<a v=\"<\"> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        {"text after a self-closing tag is a leaf of its own", prolog + "<r><b/>text<c/></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\ttext\n1\t1\t0\t0\t<c/>\n"},
        // After text only a start tag goes on, as after a closing tag.
        {"texts around tags that close themselves", prolog + "<r><c/>x<b/>1x</b/><d/></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<c/>\n1\t1\t0\t0\tx\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t1x\n"},
        {"element that runs to the end of its parent", prolog + "<r><x/><a><a>1</a></r>",
         p + "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<x/>\n1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<a> : 1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

// Real documents that the first rules left empty or cut short.
TEST(OutlineBuilder, DocumentStartsAndTheTopLevel) {
    // A declaration that opens the document reads 0 1 1 like an element with children, although
    // the root stands beside it at depth 0. Behind a comment the same declaration is a leaf, 1 0
    // 0, which is why that row spells out its line instead of using p.
    const std::string p = "0\t0\t1\t1\t" + prolog + "\n";
    const std::string r = "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n";
    const std::string body = "<r><a>1</a></r>";
    // The subset's end has to be found past two decoys, the "]>" in its comment and the one in a
    // quoted default; the real end is "] >", with a space in it. The long comment has 4 + 600 + 3
    // characters and its line keeps 511 of them: "<!--" and 507 times 'c', without the closing
    // "-->".
    const std::vector<outline_case> cases = {
        {"the root first", body, r},
        {"white space and line breaks first", "\n \t\r\n" + body, r},
        {"a byte-order mark, then the root", "\xEF\xBB\xBF" + body, r},
        {"a byte-order mark and a line break before the declaration", "\xEF\xBB\xBF\n" + prolog + body, p + r},
        {"a comment first is a leaf of its own", "<!-- c -->\n" + body, "0\t1\t0\t0\t<!-- c -->\n" + r},
        {"a comment before a declaration", "<!-- c -->\n" + prolog + body,
         "0\t1\t0\t0\t<!-- c -->\n0\t1\t0\t0\t" + prolog + "\n" + r},
        {"DOCTYPE, instruction and comment between the declaration and the root",
         prolog + "\n<!DOCTYPE r>\n<?style x?><!-- c -->\n" + body,
         p + "0\t1\t0\t0\t<!DOCTYPE r>\n0\t1\t0\t0\t<?style x?>\n0\t1\t0\t0\t<!-- c -->\n" + r},
        {"text between them is passed over", prolog + " x <!-- c --> y " + body, p + "0\t1\t0\t0\t<!-- c -->\n" + r},
        {"an internal subset ends at its ']>'",
         prolog + "<!DOCTYPE r [\n<!ELEMENT r (a)>\n<!-- ]> -->\n<!ATTLIST a t CDATA \"]>\">\n] >" + body,
         p + "0\t1\t0\t0\t<!DOCTYPE r [\\n<!ELEMENT r (a)>\\n<!-- ]> -->\\n<!ATTLIST a t CDATA \"]>\">\\n] >\n" + r},
        {"a first DOCTYPE with a subset is the prolog", "<!DOCTYPE r [<!ELEMENT r ANY>]>" + body,
         "0\t0\t1\t1\t<!DOCTYPE r [<!ELEMENT r ANY>]>\n" + r},
        {"a '>' inside a processing instruction", prolog + "<?style a>b?>" + body, p + "0\t1\t0\t0\t<?style a>b?>\n" + r},
        {"a long comment is cut as a node line", prolog + "<!--" + std::string(600, 'c') + "-->" + body,
         p + "0\t1\t0\t0\t<!--" + std::string(507, 'c') + "\n" + r},
        {"an unclosed comment is text up to the next tag", prolog + "<!-- c" + body, p + r},
        {"a document that begins with a comment that never closes", "<!-- never closed\n" + prolog + body, p + r},
        {"only a comment that never closes", "<!-- never closed <!-- nor this", ""},
        {"a line break or a TAB after the root's name", prolog + "\n<r\na=\"1\"><a>1</a></r><r\tb>",
         p + "0\t0\t1\t1\t<r\\na=\"1\">\n1\t1\t0\t0\t<a> : 1\n"},
        {"text first shows nothing", "x" + body, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

TEST(OutlineBuilder, EmptyQuotedAndCdataContent) {
    // Here p already holds the root's line, so the rows add only what lies at depth 1. The empty
    // root cannot use it: with nothing inside, <r> is a leaf and reads 1 0 0.
    const std::string p = "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n";
    // In the row with the unclosed quote the tag ends at its first '>', as <a t="1 >. The content
    // is then ' 0<b/>">x'; it begins with text, so the element is a leaf that shows all of it
    // without the <b/>, which gives ' 0">x' after the " : ".
    const std::vector<outline_case> cases = {
        {"empty elements are leaves, their siblings follow",
         prolog + "<r><e></e><f>1</f><e x=\"1\"></e>\n<g>\n</g></r>",
         p + "1\t1\t0\t0\t<e>\n1\t1\t0\t0\t<f> : 1\n1\t1\t0\t0\t<e x=\"1\">\n1\t1\t0\t0\t<g>\n"},
        {"an empty root", prolog + "<r></r>", "0\t0\t1\t1\t" + prolog + "\n0\t1\t0\t0\t<r>\n"},
        {"'>' in quoted values", prolog + "<r><a t=\"1 > 0\">x</a><b t='>'/><c t=\"a/>b\"/><d>2</d></r>",
         p + "1\t1\t0\t0\t<a t=\"1 > 0\"> : x\n1\t1\t0\t0\t<b t='>'/>\n1\t1\t0\t0\t<c t=\"a/>b\"/>\n1\t1\t0\t0\t<d> : 2\n"},
        // A quote that a '<' follows before its closing quote is no quote.
        {"a quote without its closing quote", prolog + "<r><x/><a t=\"1 > 0<b/>\">x</a></r>",
         p + "1\t1\t0\t0\t<x/>\n1\t1\t0\t0\t<a t=\"1 > :  0\">x\n"},
        {"CDATA content is the element's text",
         prolog + "<r><s><![CDATA[if (a < b) x();]]></s><t><![CDATA[" + std::string(300, 'c') + "]]></t></r>",
         p + "1\t1\t0\t0\t<s> : if (a < b) x();\n1\t1\t0\t0\t<t> : " + std::string(256, 'c') + "\n"},
        {"a line break after a name ends it", prolog + "<r><a\n x=\"1\">1</a><b\r\n/></r>",
         p + "1\t1\t0\t0\t<a\\n x=\"1\"> : 1\n1\t1\t0\t0\t<b\\r\\n/>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

// Well-formed documents of this machine that the walk cut short: white
// space where the layout pass keeps it, elements of one name inside each
// other, and tags that close themselves.
TEST(OutlineBuilder, WhiteSpaceAndElementsOfOneName) {
    const std::string p = "0\t0\t1\t1\t" + prolog + "\n";
    const std::string r = p + "0\t0\t1\t1\t<r>\n";
    // With <e n="a"> around <e n="b">, the first "</e>" closes the inner element and only the
    // second one ends the outer; stopping at the first would cut the outer element short and lose
    // its place among its siblings. Tags that close themselves must stay out of that count: <t/>
    // takes no "</t>", and <dir a="x"/> leaves the "</dir>" to the <dir> after it.
    const std::vector<outline_case> cases = {
        {"a space, a TAB or a comment after a closing tag",
         prolog + "\n<r>\n<a>1</a> <b>2</b>\t<c>3</c> <!-- note -->\n<d>4</d></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n1\t1\t0\t0\t<c> : 3\n1\t1\t0\t0\t<d> : 4\n"},
        {"a space before the line break after a tag that closes itself",
         prolog + "\n<r>\n  <i f=\"a\" /> \n  <i f=\"b\" /> <i f=\"c\"/>\n</r>",
         r + "1\t1\t0\t0\t<i f=\"a\" />\n1\t1\t0\t0\t<i f=\"b\" />\n1\t1\t0\t0\t<i f=\"c\"/>\n"},
        {"text after white space is a leaf of its own", prolog + "<r><a>1</a> x <b>2</b></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\tx\n1\t1\t0\t0\t<b> : 2\n"},
        {"a space before a first child on the start tag's line",
         prolog + "\n<catalog x=\"1\"> \n\n<public id=\"a\"/>\n</catalog>\n",
         p + "0\t0\t1\t1\t<catalog x=\"1\">\n1\t1\t0\t0\t<public id=\"a\"/>\n"},
        {"a space before a first child within a line", prolog + "<r><l> <h>1</h></l></r>",
         r + "1\t0\t1\t1\t<l>\n2\t1\t0\t0\t<h> : 1\n"},
        {"mixed content stays a leaf with its whole text", prolog + "<r><p>Hi <b>x</b></p><p> Hi <b>x</b></p></r>",
         r + "1\t1\t0\t0\t<p> : Hi x\n1\t1\t0\t0\t<p> :  Hi x\n"},
        {"an element of its own name inside the first child",
         prolog + "<r><e n=\"a\"><t><e n=\"b\"><t/></e></t></e><e n=\"c\"/></r>",
         r + "1\t0\t1\t1\t<e n=\"a\">\n2\t0\t1\t1\t<t>\n3\t0\t1\t1\t<e n=\"b\">\n4\t1\t0\t0\t<t/>\n"
             "1\t1\t0\t0\t<e n=\"c\"/>\n"},
        {"one of its name with other attributes or none inside",
         prolog + "<r><g id=\"h\"><g><c/></g><g>\n<c/></g></g><x/></r>",
         r + "1\t0\t1\t1\t<g id=\"h\">\n2\t0\t1\t1\t<g>\n3\t1\t0\t0\t<c/>\n2\t0\t1\t1\t<g>\n"
             "3\t1\t0\t0\t<c/>\n1\t1\t0\t0\t<x/>\n"},
        {"one of its name that closes itself, then one with a closing tag",
         prolog + "<r><dir a=\"x\"/><dir>y</dir><m><t n=\"1\"/><m>2</m></m></r>",
         r + "1\t1\t0\t0\t<dir a=\"x\"/>\n1\t1\t0\t0\t<dir> : y\n1\t0\t1\t1\t<m>\n2\t1\t0\t0\t<t n=\"1\"/>\n"
             "2\t1\t0\t0\t<m> : 2\n"},
        {"a '/>' in a quoted value does not close the tag", prolog + "<r><a t=\"/>\"><a>1</a></a><b/></r>",
         r + "1\t0\t1\t1\t<a t=\"/>\">\n2\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b/>\n"},
        {"a root that closes itself", prolog + "\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig/>\n",
         p + "0\t1\t0\t0\t<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n0\t1\t0\t0\t<fontconfig/>\n"},
        {"a root that closes itself is the first node", "<r a=\"1\" />", "0\t1\t0\t0\t<r a=\"1\" />\n"},
        {"a root with one of its name inside", prolog + "<r><r>1</r><a/></r>",
         r + "1\t1\t0\t0\t<r> : 1\n1\t1\t0\t0\t<a/>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

TEST(OutlineBuilder, CommentsAndDropMode) {
    const std::string p = "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n";
    // Drop mode begins at a line break directly after '>', so the space in "<r> \n" keeps it off
    // and the text of <a> retains its break. In "<!-->" the two dashes serve both the opening and
    // the closing mark. The second of two adjoining comments stays at the start of the content of
    // <a>, which is then no text leaf: <a> reads 0 1 0, a parent that got no child and was not
    // expanded.
    const std::vector<outline_case> cases = {
        {"comment between siblings", prolog + "\n<r>\n<a>1</a>\n<!-- note -->\n<b>2</b></r>",
         p + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        // A tag right after "-->" leaves drop mode on: its text loses spaces.
        {"tag after a comment keeps drop mode", prolog + "\n<r>\n<!--c--><a> x y</a></r>", p + "1\t1\t0\t0\t<a> : xy\n"},
        {"tag without a comment ends it", prolog + "\n<r>\n<a> x y</a></r>", p + "1\t1\t0\t0\t<a> :  x y\n"},
        // A comment right after another one stays in the text.
        {"comment after a comment", prolog + "<r><a><!--1--><!--2-->t</a></r>", p + "1\t0\t1\t0\t<a>\n"},
        {"unclosed comment stays", prolog + "<r><a>1</a><!-- x</r>", p + "1\t1\t0\t0\t<a> : 1\n"},
        {"comment at the very end", prolog + "<r><a>1</a></r><!-- end -->", p + "1\t1\t0\t0\t<a> : 1\n"},
        {"'<!-->' closes itself", prolog + "<r><a><!-->t</a></r>", p + "1\t1\t0\t0\t<a> : t\n"},
        {"space after '>' keeps layout in a text", prolog + "<r> \n<a> \n x</a></r>", p + "1\t1\t0\t0\t<a> :  \\n x\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

// Text between siblings is a leaf of its own; an element whose content
// begins with text shows the content's whole text, its tags left out.
TEST(OutlineBuilder, TextBetweenSiblingsAndMixedContent) {
    const std::string r = "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n";
    // Longer than both limits in play: a text that is a node of its own keeps 511 characters,
    // while the text shown behind a tag is cut at 256, as in the later row where 200 'a' leave
    // room for 56 of the 100 'b'.
    const std::string long_text(600, 't');
    // White space around a text between siblings is trimmed, and the TAB within "one \t two"
    // stays. A reference counts as layout only when it is complete and nothing but white space
    // surrounds it: "&#9" lacks its ';' and "&#x;" its digits, so both show as text, and "&#xA;x"
    // is shown whole, its reference included, because an 'x' follows.
    const std::vector<outline_case> cases = {
        {"text after a closing tag", prolog + "<r><a>1</a>tail<b/></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\ttail\n1\t1\t0\t0\t<b/>\n"},
        {"texts before the end and between", prolog + "<r><a/> one \t two <b>2</b>x\n<<c/> end </r>",
         r + "1\t1\t0\t0\t<a/>\n1\t1\t0\t0\tone \\t two\n1\t1\t0\t0\t<b> : 2\n1\t1\t0\t0\tx\n"
             "1\t1\t0\t0\t<c/>\n1\t1\t0\t0\tend\n"},
        {"a long text is cut as a node line", prolog + "<r><a/>" + long_text + "<b/></r>",
         r + "1\t1\t0\t0\t<a/>\n1\t1\t0\t0\t" + long_text.substr(0, 511) + "\n1\t1\t0\t0\t<b/>\n"},
        {"the whole text of mixed content", prolog + "<r><p>Hello <b>x</b> world</p></r>",
         r + "1\t1\t0\t0\t<p> : Hello x world\n"},
        {"tags in it end at their '>' outside quotes", prolog + "<r><p>a<b t=\">\">x</b><i/>c</p></r>",
         r + "1\t1\t0\t0\t<p> : axc\n"},
        {"CDATA sections give their text", prolog + "<r><u><![CDATA[a<]]>b<i/><![CDATA[c]]></u><v>d<![CDATA[e]]></v></r>",
         r + "1\t1\t0\t0\t<u> : a<bc\n1\t1\t0\t0\t<v> : de\n"},
        {"the whole text is cut at 256", prolog + "<r><p>" + std::string(200, 'a') + "<b>" + std::string(100, 'b') + "</b></p></r>",
         r + "1\t1\t0\t0\t<p> : " + std::string(200, 'a') + std::string(56, 'b') + "\n"},
        // Some documents indent with character references.
        {"references to white space are layout", prolog + "<r>&#9;<a>1</a>&#x9;&#10;<b/>&#32;&#13; <c/>&#x20;</r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t<c/>\n"},
        {"other references are text", prolog + "<r><a/>&#65;<b/>&#9<c/>&#x;<d/>&#xA;x<e/></r>",
         r + "1\t1\t0\t0\t<a/>\n1\t1\t0\t0\t&#65;\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t&#9\n1\t1\t0\t0\t<c/>\n"
             "1\t1\t0\t0\t&#x;\n1\t1\t0\t0\t<d/>\n1\t1\t0\t0\t&#xA;x\n1\t1\t0\t0\t<e/>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline_of(c.text), c.outline) << c.name;
}

TEST(OutlineBuilder, ExpandsTheFirstEightLevels) {
    std::string text = prolog;
    for (int k = 1; k <= 10; ++k) text += "<l" + std::to_string(k) + ">";
    text += "x";
    for (int k = 10; k >= 1; --k) text += "</l" + std::to_string(k) + ">";
    memory_outline outline;
    build_outline(outline, text.c_str(), loader_depth_limit);
    // The prolog is node 0 and <l1> to <l10> are nodes 1 to 10, so the element numbered k has
    // index k and depth k - 1. The size must hold before the lines below use those indexes.
    ASSERT_EQ(outline.size(), 11u);
    // <l9> has a child and still stays closed, which shows that the limit governs expansion and
    // not how deep the outline is built. <l10> is a leaf and left out of the loop.
    for (std::size_t i = 1; i <= 9; ++i) EXPECT_EQ(outline.at(i).expanded, i <= 8) << outline.text(i);
    EXPECT_EQ(outline.text(10), "<l10> : x");
    EXPECT_EQ(outline.at(10).depth, 9u);
    // With the largest one-byte limit the increment wraps and nothing is expanded.
    build_outline(outline, text.c_str(), 127);
    for (std::size_t i = 1; i < outline.size(); ++i) EXPECT_FALSE(outline.at(i).expanded);
}

TEST(OutlineBuilder, CutsLongTextsToTheBuffers) {
    const std::string text300(300, 't');
    memory_outline outline;
    std::string doc = prolog + "<r><a>" + text300 + "</a></r>";
    build_outline(outline, doc.c_str(), loader_depth_limit);
    ASSERT_EQ(outline.size(), 3u);
    // The prolog and <r> come first, so index 2 is <a>. The limit of 256 counts the content alone,
    // not the tag and the " : " before it.
    EXPECT_EQ(outline.text(2), "<a> : " + std::string(256, 't'));

    // A tag of 600 characters keeps 510 and its '>'; the line is cut after 511,
    // which leaves the tag alone.
    const std::string attribute = "<a v=\"" + std::string(594, 'v') + "\"";
    doc = prolog + "<r>" + attribute + ">" + text300 + "</a><b>2</b></r>";
    // The 510 characters kept are the six of '<a v="' and 504 times 'v', so the closing quote is
    // lost with the rest of the value. The cut concerns only what is shown: the closing tag is
    // still found by the short name, and <b> follows as usual.
    EXPECT_EQ(outline_of(doc), "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n1\t1\t0\t0\t" +
                                   attribute.substr(0, 510) + ">\n" +
                                   "1\t1\t0\t0\t<b> : 2\n");

    // A name too long for the pattern is cut like the root's: no closing tag
    // matches it.
    const std::string name(600, 'n');
    doc = prolog + "<r><x/><" + name + ">1</" + name + "><b>2</b></r>";
    build_outline(outline, doc.c_str(), loader_depth_limit);
    // Without a matching closing tag the walk of this level ends at the long name, so neither that
    // element nor <b> behind it appears. <x/> was inserted before and stays.
    EXPECT_EQ(outline_of(doc), "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<x/>\n");

    // A root name of more than 127 characters is cut in its pattern.
    const std::string root(130, 'r');
    doc = prolog + "<" + root + "><a>1</a></" + root + ">";
    // The cut pattern finds no closing tag, and the result is that of a document whose root is
    // never closed: the prolog alone.
    EXPECT_EQ(outline_of(doc), "0\t0\t1\t1\t" + prolog + "\n");
}

TEST(OutlineBuilder, SplitTag) {
    struct split_case {
        std::string source, tag, close;
    };
    // The tag runs to the first '>' outside quotes, or gets one at the end of the text; the
    // closing tag is made from the characters up to the first white space. The '/' therefore stays
    // in "</br/>", and text ahead of the '<' stays ahead of it: "text<c/>" gives "text</c/>". A
    // leading space leaves no name and so no closing tag, and a first byte of 0x7F or 0xE9 leaves
    // both results empty.
    const std::vector<split_case> cases = {
        {"<item id=\"3\">rest", "<item id=\"3\">", "</item>"},
        {"<item>", "<item>", "</item>"},
        {"<br/>", "<br/>", "</br/>"},
        {">x", "", ""},
        {"", "", ""},
        {"\xE9<a>", "", ""},
        {"\x7F<a>", "", ""},
        {"<a\tb>", "<a\tb>", "</a>"},
        {"<a", "<a>", "</a>"},
        {"<a<b>", "<a<b>", "</a</b>"},
        {"<a x=\"<\">", "<a x=\"<\">", "</a>"},
        {" x<c>", " x<c>", ""},
        {"text<c/>", "text<c/>", "text</c/>"},
    };
    char tag[outline_buffer_size];
    char close[outline_buffer_size];
    // The buffers keep their content from one row to the next. The rows that expect "" thus also
    // check that split_tag writes an empty string: after "<br/>", the source ">x" would otherwise
    // still show the old tag.
    for (const auto& c : cases) {
        split_tag(c.source.c_str(), tag, close);
        EXPECT_EQ(std::string(tag), c.tag) << c.source;
        EXPECT_EQ(std::string(close), c.close) << c.source;
    }
    // Long tags and names fill the buffers and no more.
    for (const std::string& source : {"<" + std::string(2000, 'a') + ">", std::string(2000, '<') + ">",
                                      "<a " + std::string(2000, 'x') + ">"}) {
        split_tag(source.c_str(), tag, close);
        // 510 characters and the added '>' make 511, and the terminating NUL is the 512th byte.
        EXPECT_EQ(std::string(tag), source.substr(0, 510) + ">");
        // An upper bound and not an exact length, because the third source has a long tag but a
        // short name, whose closing tag is just "</a>".
        EXPECT_LE(std::string(close).size(), 511u);
        EXPECT_EQ(std::string(close).back(), '>');
    }
}

TEST(OutlineBuilder, BuildNodeAndFailedInsertions) {
    memory_outline outline;
    char leaf[leaf_text_limit + 1];
    int depth = 0;
    // A null parent puts the chunk's elements at the top level, without any prolog or root around
    // them. The walk goes one level down for <c/>, and the caller's depth must read 0 again
    // afterwards.
    const NodeHandle result = build_node(outline, NodeHandle(), depth, "<a>1</a><b><c/></b>", leaf, 9);
    EXPECT_FALSE(result.is_null());
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(outline_listing(outline), "0\t1\t0\t0\t<a> : 1\n0\t0\t1\t1\t<b>\n1\t1\t0\t0\t<c/>\n");
    // A chunk may begin with text: the tag of its text ends in a closing
    // tag's pattern ("x</b/>").
    outline.clear_all();
    // The tag of this chunk is "x<b/>" and its closing pattern "x</b/>". The pattern is found
    // behind the '1', so the content is "1" and the 'x' after it belongs to the closing tag; <c/>
    // then follows as a sibling.
    build_node(outline, NodeHandle(), depth, "x<b/>1x</b/><c/>", leaf, 9);
    EXPECT_EQ(outline_listing(outline), "0\t1\t0\t0\tx<b/> : 1\n0\t1\t0\t0\t<c/>\n");

    // A failed insertion ends that level's walk; the level above goes on.
    const std::string doc = prolog + "<r><a><x>1</x><y>2</y></a><b>3</b></r>";
    // (The parent is expanded for the failed leaf all the same.)
    test::recording_outline failing;
    // The number counts the insertions that still succeed. The fourth fails and later ones work
    // again, which is what lets <b> appear. <y> is missing because the walk inside <a> ended with
    // <x>.
    failing.fail_once_after(3);  // prolog, <r>, <a>, then <x> fails
    build_outline(failing, doc.c_str(), loader_depth_limit);
    EXPECT_EQ(outline_listing(failing.outline), "0\t0\t1\t1\t" + prolog +
                                                "\n0\t0\t1\t1\t<r>\n1\t0\t1\t1\t<a>\n1\t1\t0\t0\t<b> : 3\n");
    // So does a failed text between siblings.
    const std::string texts = prolog + "<r><a>1</a>t<b/></r><x/>";
    // The prolog, <r> and <a> get through and the text "t" fails. <b/> stands on the same level as
    // the text and is lost with it. The failure has to be set up anew for each build, since it
    // strikes once.
    failing.fail_once_after(3);
    build_outline(failing, texts.c_str(), loader_depth_limit);
    EXPECT_EQ(outline_listing(failing.outline), "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n");
    // A failed folder gets no children and ends its level's walk.
    failing.fail_once_after(2);
    // Now <a>, an element with children, is the insertion that fails. Unlike after a failed leaf,
    // its parent is not expanded: <r> reads 0 1 0, where <a> above read 0 1 1.
    build_outline(failing, doc.c_str(), loader_depth_limit);
    EXPECT_EQ(outline_listing(failing.outline), "0\t0\t1\t1\t" + prolog + "\n0\t0\t1\t0\t<r>\n");
    failing.fail_after(0);
    // With the very first insertion refused there is no node to return. The size of 0 also shows
    // that the nodes of the previous build were removed.
    EXPECT_TRUE(build_outline(failing, doc.c_str(), loader_depth_limit).is_null());
    EXPECT_EQ(failing.outline.size(), 0u);
}

TEST(OutlineBuilder, IndexAgreesWithPlainSearches) {
    // Documents made of the pieces that steer the walk; outline_of checks
    // that the index and the plain searches give the same outline.
    const std::vector<std::string> pieces = {"<a>", "</a>", "<a ", "<a x=\"1\">", "<b/>", "</b/>", "<b>", "</b>", "x",
                                             " ", "\n", "\t", "<", ">", "/>", "<!--", "-->", "</", "<a<b>", "</a</b>"};
    // A fixed seed makes every run produce the same documents, so a failing one comes back on the
    // next run.
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods. The result lies in 0 to bound - 1, so next(30) gives at most 29
        // pieces.
        return (state >> 16) % bound;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string doc = prolog + "<r>";
        const std::uint32_t count = next(30);
        for (std::uint32_t k = 0; k < count; ++k) doc += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
        doc += "</r>";
        // What follows the root is outside every chunk, yet in the index.
        for (std::uint32_t k = next(8); k > 0; --k) doc += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
        // The returned listing is not needed: the comparison happens inside outline_of, which
        // prints the document if the two outlines differ.
        outline_of(doc);
    }
}

TEST(OutlineBuilder, DeepAndWideDocuments) {
    // Far deeper than any machine stack would take as recursion.
    constexpr int levels = 200000;
    std::string doc = prolog;
    // A name of its own for each level means that a closing tag fits exactly one element and no
    // nested ones have to be counted.
    for (int k = 0; k < levels; ++k) doc += "<e" + std::to_string(k) + ">";
    doc += "x";
    for (int k = levels - 1; k >= 0; --k) doc += "</e" + std::to_string(k) + ">";
    memory_outline outline;
    build_outline(outline, doc.c_str(), loader_depth_limit);
    // One node more than there are levels, for the prolog. It is an assertion because the next
    // line reads the last index.
    ASSERT_EQ(outline.size(), static_cast<std::size_t>(levels) + 1);
    // Index 200000 is the innermost element. The outermost has depth 0, so this one has 199999.
    EXPECT_EQ(outline.at(levels).depth, static_cast<unsigned>(levels) - 1);

    doc = prolog + "<r>";
    for (int k = 0; k < 200000; ++k) doc += "<b/>";
    doc += "</r>";
    build_outline(outline, doc.c_str(), loader_depth_limit);
    // The prolog, <r> and 200000 times <b/>. The same outline held 200001 nodes before, so the
    // count also shows that a build starts by emptying it.
    EXPECT_EQ(outline.size(), 200002u);
}

}  // namespace
}  // namespace velkor
