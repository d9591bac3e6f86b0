// The outline builder and the tree search against their plain models
// (outline_reference.h): on the documents the behaviour is known for, and on
// a few thousand generated documents full of the things the fast builder
// takes shortcuts over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/viewer/outline_compare.h"
#include "tests/viewer/outline_reference.h"
#include "viewer/outline_listing.h"

namespace velkor::test {
namespace {

// The usual first item of a test document. It holds no line break, so a case that needs one before
// the root adds it itself.
const std::string prolog = "<?xml version=\"1.0\"?>";
// A listing line is depth, image, has-children flag, expanded flag and text, with TABs between.
// The declaration gets image 0, claims children and is expanded, yet the root follows it as a
// sibling at depth 0. The line is built from prolog, so it must stay below it: globals of one file
// are initialised in order of definition.
const std::string prolog_line = "0\t0\t1\t1\t" + prolog + "\n";

// Runs the model alone on a fresh outline and returns the tree as text. The first-node handle is
// dropped, so this check covers the tree and not the returned handle.
std::string model_listing(const std::string& text, std::int8_t depth_limit = loader_depth_limit) {
    memory_outline outline;
    reference_build_outline(outline, text.c_str(), depth_limit);
    return outline_listing(outline);
}

// One document with its expected tree. The name is printed on a failure, as the test compares
// whole listings and the name tells which case differed.
struct known_case {
    const char* name;
    std::string text;
    std::string outline;  // as outline_listing writes it
};

// The model itself must give the outlines that are known; the builder must
// give the model's.
TEST(OutlineReference, KnownDocuments) {
    // p is the listing up to the declaration and r goes on with an expanded root <r>. Cases with
    // an item between the two take r.substr(p.size()) to get the root's line alone.
    const std::string p = prolog_line;
    const std::string r = p + "0\t0\t1\t1\t<r>\n";
    // Ten nested elements, to show where expansion stops. The level that inserts <l9> is the ninth
    // and still expands its parent <l8>; the level of <l10> is the tenth and does not expand <l9>.
    // With the one the model adds to the limit, that is a limit of 8.
    std::string deep = prolog;
    for (int k = 1; k <= 10; ++k) deep += "<l" + std::to_string(k) + ">";
    deep += "x";
    for (int k = 10; k >= 1; --k) deep += "</l" + std::to_string(k) + ">";
    std::string deep_outline = p;
    // Element k stands at depth k - 1. The first nine claim children, but the fourth column turns
    // to 0 at <l9>, whose child is inserted without an expansion.
    for (int k = 1; k <= 9; ++k)
        deep_outline += std::to_string(k - 1) + "\t0\t1\t" + (k <= 8 ? "1" : "0") + "\t<l" + std::to_string(k) + ">\n";
    // The innermost element has text and no child element, so tag and text share one line with
    // image 1.
    deep_outline += "9\t1\t0\t0\t<l10> : x\n";

    // Expected trees come from the model's rules. For the long tag, <a v=" is 6 characters, so 504
    // of the 594 v's fill the 510 that are kept, and '>' is added. For the root of 130 n's, the
    // 128 scanned characters hold '<' and 127 n's, the pattern is never found and just the
    // declaration remains. A declaration after a comment is a plain leaf, since only the first
    // item may claim children. A line break inside a node's text is listed as a backslash and an
    // n.
    const std::vector<known_case> cases = {
        {"indented leaf", prolog + "\n<r>\n  <a>1</a>\n</r>", r + "1\t1\t0\t0\t<a> : 1\n"},
        {"siblings in order", prolog + "<r><a>x</a><b/><c>y</c></r>",
         r + "1\t1\t0\t0\t<a> : x\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t<c> : y\n"},
        {"no declaration", "<r><a>1</a></r>", "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n"},
        {"comment and line break first", "<!-- c -->\n" + prolog + "<r><a>1</a></r>",
         "0\t1\t0\t0\t<!-- c -->\n0\t1\t0\t0\t" + prolog + "\n0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<a> : 1\n"},
        {"byte-order mark and spaces first", "\xEF\xBB\xBF  " + prolog + "<r><a>1</a></r>", r + "1\t1\t0\t0\t<a> : 1\n"},
        {"empty element is a leaf, its siblings follow", prolog + "<r><e></e><f>1</f></r>",
         r + "1\t1\t0\t0\t<e>\n1\t1\t0\t0\t<f> : 1\n"},
        {"'>' in a quoted value", prolog + "<r><a t=\"1 > 0\">x</a></r>", r + "1\t1\t0\t0\t<a t=\"1 > 0\"> : x\n"},
        {"CDATA content", prolog + "<r><a><![CDATA[1 < 2]]></a></r>", r + "1\t1\t0\t0\t<a> : 1 < 2\n"},
        {"white space before a first child", prolog + "<r><a> <b/></a><c> \n\t<d/></c></r>",
         r + "1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<b/>\n1\t0\t1\t1\t<c>\n2\t1\t0\t0\t<d/>\n"},
        {"white space before text or a closing tag stays text", prolog + "<r><p> Hi <b>x</b></p><q> </q></r>",
         r + "1\t1\t0\t0\t<p> :  Hi x\n1\t1\t0\t0\t<q> :\n"},
        {"comment after a comment stays", prolog + "<r><a><!--1--><!--2-->t</a></r>", r + "1\t0\t1\t0\t<a>\n"},
        {"tag after a comment keeps drop mode", prolog + "\n<r>\n<!--c--><a> x y</a></r>", r + "1\t1\t0\t0\t<a> : xy\n"},
        {"ten levels", deep, deep_outline},
        {"long text", prolog + "<r><a>" + std::string(300, 't') + "</a></r>",
         r + "1\t1\t0\t0\t<a> : " + std::string(256, 't') + "\n"},
        {"mixed content", prolog + "<r><p>Hi <b>x</b></p></r>", r + "1\t1\t0\t0\t<p> : Hi x\n"},
        {"white space between siblings", prolog + "<r><a>1</a> <b>2</b>\t<c/> \n<d/></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n1\t1\t0\t0\t<c/>\n1\t1\t0\t0\t<d/>\n"},
        {"text between siblings", prolog + "<r><a>1</a> x<b>2</b></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\tx\n1\t1\t0\t0\t<b> : 2\n"},
        {"references to white space", prolog + "<r>&#9;<a>1</a>&#x20;<b/>&#65;</r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b/>\n1\t1\t0\t0\t&#65;\n"},
        {"an unclosed comment first", "<!-- x\n" + prolog + "<r><a>1</a></r>", r + "1\t1\t0\t0\t<a> : 1\n"},
        {"siblings on lines of their own", prolog + "<r><a>1</a>\n<b>2</b></r>",
         r + "1\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        {"DOCTYPE with a subset before the root", prolog + "\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r><a>1</a></r>",
         p + "0\t1\t0\t0\t<!DOCTYPE r [<!ELEMENT r ANY>]>\n" + r.substr(p.size()) + "1\t1\t0\t0\t<a> : 1\n"},
        {"second processing instruction", prolog + "<?s x?><r><a>1</a></r>",
         p + "0\t1\t0\t0\t<?s x?>\n" + r.substr(p.size()) + "1\t1\t0\t0\t<a> : 1\n"},
        {"line break after the root's name", prolog + "<r\na=\"1\"><a>1</a></r>",
         p + "0\t0\t1\t1\t<r\\na=\"1\">\n1\t1\t0\t0\t<a> : 1\n"},
        {"root name of 130 characters", prolog + "<" + std::string(130, 'n') + "><a>1</a></" + std::string(130, 'n') + ">",
         p},
        {"nested same name in a first child is counted", prolog + "<r><a><a>1</a></a><b/></r>",
         r + "1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<b/>\n"},
        {"a later sibling counts nested same names", prolog + "<r><x/><a><a>1</a><b>2</b></a></r>",
         r + "1\t1\t0\t0\t<x/>\n1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<a> : 1\n2\t1\t0\t0\t<b> : 2\n"},
        {"same name whatever follows it is counted", prolog + "<r><x/><a y=\"1\"><a>1</a></a><c>2</c></r>",
         r + "1\t1\t0\t0\t<x/>\n1\t0\t1\t1\t<a y=\"1\">\n2\t1\t0\t0\t<a> : 1\n1\t1\t0\t0\t<c> : 2\n"},
        {"same name closing itself is not counted", prolog + "<r><d a=\"x\"/><d>y</d><d><d b=\"1\" /></d></r>",
         r + "1\t1\t0\t0\t<d a=\"x\"/>\n1\t1\t0\t0\t<d> : y\n1\t0\t1\t1\t<d>\n2\t1\t0\t0\t<d b=\"1\" />\n"},
        {"root closing itself", prolog + "\n<fontconfig/>\n", p + "0\t1\t0\t0\t<fontconfig/>\n"},
        {"root of a name nested in it", "<r><r>1</r><a/></r>", "0\t0\t1\t1\t<r>\n1\t1\t0\t0\t<r> : 1\n1\t1\t0\t0\t<a/>\n"},
        {"text after a self-closing tag", prolog + "<r><b/>text<c/></r>",
         r + "1\t1\t0\t0\t<b/>\n1\t1\t0\t0\ttext\n1\t1\t0\t0\t<c/>\n"},
        // The choices where the buffers or the rules leave a point open.
        {"tag of 600 characters: cut, and the walk goes on after all of it",
         prolog + "<r><a v=\"" + std::string(594, 'v') + "\"><c>x</c></a><b>2</b></r>",
         r + "1\t0\t1\t1\t<a v=\"" + std::string(504, 'v') + ">\n2\t1\t0\t0\t<c> : x\n1\t1\t0\t0\t<b> : 2\n"},
        {"'<' after the name leaves the pattern", prolog + "<r><x/><a v=\"<\">1</a><b>2</b></r>",
         r + "1\t1\t0\t0\t<x/>\n1\t1\t0\t0\t<a v=\"<\"> : 1\n1\t1\t0\t0\t<b> : 2\n"},
        {"closing tag inside the start tag ends the walk", prolog + "<r><x/><a </a>>t</a><b>2</b></r>",
         r + "1\t1\t0\t0\t<x/>\n"},
        {"element that runs to the end of its parent ends the walk", prolog + "<r><x/><a><a>1</a><b/></r>",
         r + "1\t1\t0\t0\t<x/>\n1\t0\t1\t1\t<a>\n2\t1\t0\t0\t<a> : 1\n2\t1\t0\t0\t<b/>\n"},
    };
    // First the model is held to the known tree, then the builder to the model; an empty string
    // means the two agree. Both are EXPECT checks, so one bad case does not hide the others, and a
    // failure of the first alone points at the model.
    for (const auto& c : cases) {
        EXPECT_EQ(model_listing(c.text), c.outline) << c.name;
        EXPECT_EQ(builder_mismatch(c.text), "") << c.name;
    }
}

// A small deterministic generator (the same documents on every platform).
class doc_generator {
public:
    // The state must not be zero, since shifts and exclusive-ors would keep it there for good. The
    // added 1 covers seed 0, which starts at state 1; the odd multiplier spreads neighbouring
    // seeds apart.
    explicit doc_generator(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}

    // An xorshift step followed by a multiplication, of which the upper 32 bits are returned.
    // Every call moves the state on, so adding, removing or reordering a draw anywhere changes all
    // that the same seed yields after it.
    std::uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Du) >> 32);
    }
    // A number from 0 to n - 1. n must not be 0, which would divide by zero; callers with a size
    // that may be 0 test it first.
    std::size_t below(std::size_t n) { return next() % n; }
    // Takes one draw whatever the percentage: chance(25) holds for the draws 0 to 24 of 0 to 99.
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
    // The array's length is deduced from the argument, so a list can grow without a second edit.
    // An item listed twice comes up twice as often.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

    // Puts a document together in order: head, layout, items before the root, the root or a
    // substitute for it, a tail, and last the random edits. Clearing the buffer first lets one
    // generator yield several documents, each going on from the state the last one left.
    std::string document() {
        out_.clear();
        static const char* const heads[] = {
            "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>",
            "<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "<!DOCTYPE r>", "", "", "<?xml?>",
            "<!-- c -->\n<?xml?>", "<!-- c --><?xml?>", "  <?xml?>", "<?x", "<!>", "<?a>b?>", "\xEF\xBB\xBF",
            "\xEF\xBB\xBF<?xml?>", "\n\t", "<!-- c -->\n", "<!DOCTYPE r [<!ELEMENT r ANY>]>", "<!-->",
            "<!DOCTYPE r [ <!-- ]> --> <?p ]>?> <!ENTITY e \"]>\"> ]\n>", "<!DOCTYPE r \"a>b\">", "<!DOCTYPE r [",
            "<?x <?y?>", "x<r>", "\xEF\xBB"};
        // Four documents in five take one of the first 7 heads, the ordinary or empty ones; the
        // others take one of the 19 after them. Both numbers follow the list above, so a head
        // added there needs them changed too.
        out_ += heads[chance(80) ? below(7) : 7 + below(19)];
        layout();
        // A quarter of the documents get one to three items here, among them stray text and items
        // that never close, which the top-level scan has to get past or stop at.
        for (int k = chance(25) ? 1 + static_cast<int>(below(3)) : 0; k > 0; --k) {
            static const std::string between[] = {"<!DOCTYPE r>", "<?pi x?>", "<!-- c -->", "<!-- c -->\n",
                                                  "text", "<!--", "-->", "<!DOCTYPE r [<!ATTLIST r a CDATA \"]>\">]>",
                                                  "<?pi a>b?>", "<!-- a --> x <?b?>", "<!DOCTYPE r [ ] >", "<?pi",
                                                  "<!-- " + std::string(520, 'c') + " -->"};
            out_ += pick(between);
            layout();
        }
        // The second chance is taken only when the first fails: 25% soup, about 6% deep chains and
        // about 69% an element tree.
        if (chance(25)) {
            soup();
        } else if (chance(8)) {
            deep_chain();
        } else {
            // The flag marks the next element as the root. The empty parent name matters too: it
            // makes element() call name(), which clears the flag, so that no child is treated as a
            // root.
            root_ = true;
            element(0, "");
        }
        // Something after the root, such as a second closing tag or an unclosed comment. The
        // root's chunk ends at its closing tag, so a model that reads on would show here.
        if (chance(20)) {
            static const char* const tails[] = {"\n", "<!-- end -->", "</r>", "<x/>", "<!--", " ", "\r\n"};
            out_ += pick(tails);
        }
        // Done last, so that the edits can hit the head, the tail and the markup between them
        // alike.
        if (chance(20)) mutate();
        return out_;
    }

private:
    void layout() {
        // Line breaks and TABs that the layout pass drops; white space that
        // it keeps (after a space, or after a comment), which the walk
        // passes over before a start tag; odd ones.
        static const char* const layouts[] = {"\n", "\r\n", "\t", "\n  ", "\r", "\n\t\t", "\n\n",
                                              " ", " \n  ", "\t ", " \t", " <!-- c -->\n  ", " \r\n", "  ",
                                              "> ", ">\t", "\n ", "\t ", " <?p?>", " <!-- a --><!-- b -->",
                                              "&#9;", "\n&#9;&#9;", "&#x20;", "&#10;\t", "&#9", "&#x;"};
        // The index ranges 0 to 6, 7 to 13 and 14 to 25 are the three groups named above, taken in
        // about 65%, 24% and 11% of the cases where layout is added at all. An entry put into the
        // list shifts the groups unless these numbers change with it.
        if (chance(45)) out_ += layouts[chance(65) ? below(7) : chance(70) ? 7 + below(7) : 14 + below(12)];
    }

    // Adds whole, broken and adjoining comments, and a few other items in their place. "<!-->"
    // counts as whole in the layout pass, because the search for "-->" starts at the comment's own
    // first character and finds it at offset 2.
    void comment() {
        static const char* const comments[] = {"<!-- c -->", "<!---->", "<!-->",   "<!-- a --><!-- b -->",
                                               "<!-- x",     "-->",     "<!--<a>-->", "<!-- <b> -->\n",
                                               "<!--->",     "--",      "<!-- -- -->", "<?pi x?>", " <?pi?>",
                                               " <![CDATA[x]]>", " </a>"};
        out_ += pick(comments);
    }

    std::string name() {
        // The flag is used up by the first call, even when the 10% case falls through to the
        // general names below. The root thus mostly gets a name that lets the walk get inside.
        if (root_) {
            root_ = false;
            static const std::string roots[] = {"r", "r", "root", "a", "r x=\"1\""};
            if (chance(90)) return pick(roots);
        }
        static const std::string names[] = {"a", "a", "b", "r", "ab", "x", "item", "a:b", "a/", "\xE9v",
                                            "a\xFF", "", "a\nb", "<a", "l1"};
        // One draw settles the rare lengths: 0 to 2 gives 120 to 139 characters, 3 gives 505 to
        // 514. With "</" in front, a name of 508 just fills the 510 characters of a pattern, and
        // one of 509 loses its last.
        const std::size_t k = below(100);
        if (k < 3) return std::string(120 + below(20), 'n');  // around the root's 128
        if (k < 4) return std::string(k == 3 ? 505 + below(10) : 250 + below(300), 'm');  // around the 510 of a pattern
        return pick(names);
    }

    // Each non-empty result begins with white space, because element() puts it straight after the
    // name; without that it would become part of the name. Quoted '<', '>' and "/>" test where a
    // start tag ends.
    std::string attributes() {
        static const char* const attrs[] = {" x=\"1\"", " v=\"<\"", " v=\"a<b\"", " v=\">\"", "\tx=\"1\"", " ",
                                            "\t", " a='-->'", " a=\"<!--\"", " /", " x=\"1\" y=\"2\"", "\n x=\"1\"",
                                            " v=\"</a>\"", " t=\"1 > 0\"", " t='>'", " t=\"a/>b\"", " t=\"x",
                                            " t='", "\r\nx=\"1\"", "\n", " t=\"'>'\" u='\">\"'"};
        if (chance(55)) return "";
        // Lengths around the cut of the tag text. After a one-letter name, <a v=" takes 6
        // characters and the closing quote 1, so a value of 503 just fits the 510 and one of 504
        // is cut.
        if (chance(4)) return " v=\"" + std::string(500 + below(40), 'v') + "\"";
        return pick(attrs);
    }

    // Text for a leaf or between siblings, much of it with pieces that look like markup, CDATA
    // sections that hold a closing tag or never close, and bytes above 0x7F.
    void text() {
        static const char* const texts[] = {"hello", "hello world", " x ", "1", "\xE9\xF5\x80\xFF", "\x7F",
                                            "a\nb",  "\r\n",        "x -->", "  ", "a<", "\xC1rv\xEDzt\xFB",
                                            "/>", "x/>y", ">", "<![CDATA[x<y]]>", "<![CDATA[", "]]>",
                                            "<![CDATA[a]]>tail", "<![CDATA[</a>]]>", "<![CDATA[a]]b]]>", "&#65;",
                                            "&#9; x", "a <b t=\">\">b</b> c"};
        // 250 to 269 characters, on both sides of the 256 that a leaf shows.
        if (chance(4)) {
            out_ += std::string(250 + below(20), 't');
            return;
        }
        out_ += pick(texts);
    }

    // Writes one element and, through itself, its children. Depth and the size of the document so
    // far bound the recursion: past either limit an element gets text at most.
    void element(int depth, const std::string& parent_name) {
        // Read before name() is called, which clears the flag.
        const bool root = root_;
        // A fifth of the children take their parent's name, so that the first closing tag found is
        // often the inner one and the nesting count has to tell them apart.
        std::string n = !parent_name.empty() && chance(20) ? parent_name : name();
        const std::string a = root && chance(70) ? std::string() : attributes();
        // An element that closes itself, now and then the root too.
        if (root ? chance(4) : chance(15)) {
            out_ += "<" + n + a + (chance(70) ? "/>" : " />");
            layout();
            return;
        }
        out_ += "<" + n + a + ">";
        layout();
        // 50 lies in the range that makes children, so nine roots in ten have some; a root with
        // text alone would end the walk after one node.
        const std::size_t k = root && chance(90) ? 50 : below(100);
        if (out_.size() > 1000 || depth > 7 || k < 30) {
            if (!chance(8)) text();
        } else if (k < 85) {
            const std::size_t children = 1 + below(5);
            // The size is tested before each child, not during it, so the document can still grow
            // past 1500 by the last one.
            for (std::size_t c = 0; c < children && out_.size() < 1500; ++c) {
                if (chance(10)) comment();
                element(depth + 1, n);
                layout();
                if (chance(12)) text();  // text between siblings
            }
        } else {
            // Mixed content: the text comes first, so the whole element becomes one leaf and its
            // child only adds text to it.
            text();
            element(depth + 1, n);
            if (chance(50)) text();
        }
        // Nine roots in ten skip this block and keep their own closing tag. Without it the root's
        // chunk would mostly have no end and the document would test little below the top level.
        // For the others the tag is sometimes left out or takes a newly drawn name.
        if (!(root && chance(90))) {
            if (chance(6)) return;  // no closing tag
            if (chance(4)) n = name();
        }
        // The name goes back in full, attributes inside it included: the root name r x="1" closes
        // as </r x="1">, which the pattern "</r>" does not match.
        out_ += "</" + n + ">";
        layout();
    }

    // A root whose content is a run of the pieces that steer the walk.
    void soup() {
        // Many pieces are halves that join with what follows: "<a ", "x" and "/>" in a row make
        // one self-closing tag. The root around them is fixed, so the walk gets to see them.
        static const char* const pieces[] = {"<a>", "</a>", "<a ",  "<a x=\"1\">", "<b/>", "</b/>", "<b>", "</b>",
                                             "x",   " ",    "\n",   "\t",          "<",    ">",     "/>",  "<!--",
                                             "-->", "</",   "<a<b>", "</a</b>",     "x</b/>", "\xFF", "<a\t", "<<",
                                             " <a>", "<a/>", "<a x/>", "<a\n/>", "\t<b>", "<a x='/>'>", "<a\r>", " <",
                                             "&#9;", "tail", "<![CDATA[", "]]>"};
        out_ += "<r>";
        for (std::size_t k = below(40); k > 0; --k) out_ += pick(pieces);
        out_ += "</r>";
        // Pieces after the root's closing tag, where a second "</a>" or an open "<" must not
        // change how the root is read.
        for (std::size_t k = below(6); k > 0; --k) out_ += pick(pieces);
    }

    void deep_chain() {
        // 6 to 15 levels, on both sides of the usual depth limit of 8.
        const std::size_t levels = 6 + below(10);
        for (std::size_t k = 0; k < levels; ++k) {
            out_ += "<l" + std::to_string(k) + (chance(20) ? " x=\"1\"" : "") + ">";
            layout();
        }
        text();
        // The test comes before the decrement, so the body runs from levels - 1 down to 0 and the
        // unsigned counter does not wrap inside it.
        for (std::size_t k = levels; k-- > 0;) {
            out_ += "</l" + std::to_string(k) + ">";
            layout();
        }
    }

    void mutate() {
        // No NUL among them: the documents are read as C strings, and one would cut off the rest.
        static const char alphabet[] = {'<', '>', '/', '!', '-', ' ', '\n', '\r', '\t', '"', '=', 'a', '\x80', '\xFF'};
        const std::size_t edits = 1 + below(5);
        // Tested before each edit because an erasure can empty the document, and below(0) would
        // divide by zero.
        for (std::size_t e = 0; e < edits && !out_.empty(); ++e) {
            const std::size_t at = below(out_.size());
            switch (below(3)) {
            case 0: out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(at), pick(alphabet)); break;
            // Up to three characters; near the end erase() stops at the last one.
            case 1: out_.erase(at, 1 + below(3)); break;
            default: out_[at] = pick(alphabet); break;
            }
        }
    }

    std::uint64_t state_;
    std::string out_;
    // True only between document() asking for a root and the first name() after it.
    bool root_ = false;
};

// Search texts for an outline: fixed ones and pieces of its own node texts,
// upper-cased as the main window does.
std::vector<std::string> patterns_for(const memory_outline& outline, doc_generator& g) {
    // "" matches whatever node comes first. The others are in upper case because the search
    // changes the node's text alone and takes the pattern as it is.
    std::vector<std::string> patterns = {"", "A", "<", " : ", "/>", "R>", "\xC9", "ZZZ"};
    for (int k = 0; k < 2 && outline.size() > 0; ++k) {
        const std::string_view text = outline.text(g.below(outline.size()));
        if (text.empty()) continue;
        // In texts longer than 245, half of the pieces start at 240 or later, around the 249
        // characters the search reads. Twelve characters from 240 end at index 251, past the last
        // one read, 248.
        const std::size_t from = text.size() > 245 && g.chance(50) ? 240 + g.below(text.size() - 240) : g.below(text.size());
        std::string piece(text.substr(from, 1 + g.below(12)));
        // Changed in place, within the string's own length; a piece left in lower case could not
        // match the upper-cased text.
        platform::ansi_upper(piece.data());
        patterns.push_back(piece);
    }
    return patterns;
}

// Where a search starts decides what it can reach: a node's subtree and its later siblings, but
// not its parent or earlier siblings. Hence nodes from the middle besides the first, and the null
// handle, which must find nothing.
std::vector<NodeHandle> starts_for(const memory_outline& outline, doc_generator& g) {
    std::vector<NodeHandle> starts = {NodeHandle(), outline.first_top()};
    for (int k = 0; k < 2 && outline.size() > 0; ++k) starts.push_back(memory_outline::handle_of(g.below(outline.size())));
    return starts;
}

TEST(OutlineReference, GeneratedDocuments) {
    constexpr int documents = 2000;
    // Five failures end the loop, so that one fault in the builder does not fill the log with
    // thousands of documents.
    int mismatches = 0;
    // Counts the model's nodes for the check at the end, which wants more than 6000 from 2000
    // documents. A run that stops early is held to the same number and can fail there as well.
    std::size_t nodes = 0;
    for (int k = 0; k < documents && mismatches < 5; ++k) {
        // The loop index is the seed, so a reported document can be made again without running
        // those before it.
        doc_generator g(static_cast<std::uint64_t>(k));
        const std::string text = g.document();
        static const std::int8_t limits[] = {8, 8, 8, 8, 8, 0, 2, 126, 127, -1};
        // Half are 8; the rest are the edges. The model adds one in an std::int8_t: 126 becomes
        // 127, 127 wraps to -128 and -1 becomes 0, and with the last two no level expands its
        // parent.
        const std::int8_t depth_limit = g.pick(limits);
        recording_outline model;
        // The other forms of the builder and one level alone on every fourth
        // document: every outline costs the sanitizer build time.
        const std::string m = builder_mismatch(text, depth_limit, -1, model, k % 4 == 0);
        nodes += model.outline.size();
        if (!m.empty()) {
            ADD_FAILURE() << "document " << k << " (" << hex(text) << "): " << m;
            ++mismatches;
            // The searches below are skipped for this document, so it counts as one mismatch and
            // not two.
            continue;
        }
        std::string s = search_mismatch(model.outline, starts_for(model.outline, g), patterns_for(model.outline, g));
        // One level alone, from a tag somewhere in the document.
        const std::string stripped = outline_reference_detail::strip_layout(text.c_str());
        // The offset is drawn only for a non-empty text. The '<' found may start a closing tag or
        // a comment as well as an element, and there may be none after the offset.
        const std::size_t at = stripped.empty() ? std::string::npos : stripped.find('<', g.below(stripped.size()));
        // Only when the searches agreed, so that their message is not overwritten, and only on one
        // document in four, other than those that run the extra forms.
        if (s.empty() && k % 4 == 2 && at != std::string::npos) s = level_mismatch(stripped.substr(at), depth_limit);
        if (!s.empty()) {
            ADD_FAILURE() << "document " << k << " (" << hex(text) << "): " << s;
            ++mismatches;
        }
    }
    // The generator must reach the builder's paths, not only empty trees.
    EXPECT_GT(nodes, static_cast<std::size_t>(documents) * 3);
}

// A failed insertion at every point of a few documents.
TEST(OutlineReference, FailedInsertions) {
    // In the model a null handle from the sink ends the level it happened in, while the parent's
    // level goes on with its next sibling. Each position in the tree therefore leaves a different
    // remainder to compare.
    for (int k = 0; k < 60; ++k) {
        // Seeds from 100000 on, apart from the 0 to 1999 of the test above, so these are further
        // documents.
        doc_generator g(static_cast<std::uint64_t>(100000 + k));
        const std::string text = g.document();
        recording_outline model;
        // A run with no failure first: it shows that the two agree at all and gives the node count
        // that bounds the loop below.
        ASSERT_EQ(builder_mismatch(text, loader_depth_limit, -1, model), "") << hex(text);
        // The upper bound is included, so the loop runs once more than there are nodes, and a
        // document with an empty outline still gets one run.
        for (std::size_t fail = 0; fail <= model.outline.size(); ++fail) {
            recording_outline failed;
            ASSERT_EQ(builder_mismatch(text, loader_depth_limit, static_cast<long long>(fail), failed, fail % 4 == 0), "")
                << "failing insertion " << fail << " of " << hex(text);
        }
    }
}

TEST(OutlineReference, KnownSearches) {
    memory_outline outline;
    // Five nodes in order of insertion: 0 the declaration, 1 <r>, 2 <a>, 3 <b>, 4 <c>. The leaf of
    // <c> keeps 256 of the 260 q's, so the Z is not in its text.
    reference_build_outline(outline, (prolog + "<r><a>x</a><b>y</b><c>" + std::string(260, 'q') + "Z</c></r>").c_str(),
                            loader_depth_limit);
    // An ASSERT, because the handles below are made from positions and would mean other nodes in a
    // tree of another size.
    ASSERT_EQ(outline.size(), 5u);
    const NodeHandle start = outline.first_top();
    const NodeHandle b = memory_outline::handle_of(3);
    EXPECT_EQ(reference_search_nodes(outline, NodeHandle(), ""), NodeHandle());
    EXPECT_EQ(reference_search_nodes(outline, start, "B"), b);
    // <a> stands before <b>, and a search from <b> goes on to <c> only.
    EXPECT_EQ(reference_search_nodes(outline, b, "A"), NodeHandle());
    EXPECT_EQ(reference_search_nodes(outline, start, "R>"), memory_outline::handle_of(1));
    EXPECT_EQ(reference_search_nodes(outline, start, "QZ"), NodeHandle());  // beyond the 249 characters
    // An empty pattern is found in any text, so the start itself is the answer.
    EXPECT_EQ(reference_search_nodes(outline, start, ""), start);
    // The same tree for the real search against the model, with "<C> : QQ" as a pattern that runs
    // from the tag into the text.
    EXPECT_EQ(search_mismatch(outline, {NodeHandle(), start, b, memory_outline::handle_of(4)},
                              {"", "B", "A", "R>", "QZ", "Q", "<C> : QQ"}),
              "");
}

}  // namespace
}  // namespace velkor::test
