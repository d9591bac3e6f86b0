// The HTML and fixed-width text exports.
#include <filesystem>

#include "dbase/dbf.h"
#include "tests/dbase/dbf_test_support.h"

namespace velkor {
namespace {

using test::ansi;

constexpr char head[] =
    "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"content-type\" content=\"TEXT/HTML; charset=ISO-8859-2\"><TITLE>";
constexpr char tail[] = "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";

class Export : public test::DbfTest {
protected:
    void SetUp() override {
        DbfTest::SetUp();
        setting_by_index(SET_OEMTOANSI, "0");
    }
    // A table of NAME C(8) and QTY N(5,1) with these rows; the second
    // record deleted.
    std::unique_ptr<dbf> two_fields(const std::vector<std::vector<std::string>>& rows) {
        const std::string p = create("t.dbf", {{"NAME", 'C', 8, 0, nullptr}, {"QTY", 'N', 5, 1, nullptr}});
        auto table = std::make_unique<dbf>(p.c_str());
        EXPECT_EQ(table->open(1), 1);
        append_rows(*table, rows);
        table->go_to(2);
        EXPECT_EQ(table->lock_record(), 1);
        EXPECT_EQ(table->delete_record(), 1);
        table->unlock();
        return table;
    }
    static std::string opening(const std::string& title, const std::string& caption) {
        return head + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE border=\"1\" frame=box>\r\n<CAPTION>" +
               caption + "</CAPTION>";
    }
};

TEST_F(Export, HtmlPageOfTheLiveRecords) {
    auto table = two_fields({{"x<y&z>", "1.5"}, {"gone", "2"}, {"", "-3"}, {"\"q\"", ""}});
    // SET_DELETED "0" shows the deleted record to every move; the page
    // leaves it out all the same.
    const std::string out = path("a&b.html");
    std::string name = ansi("N<é>v"), quantity = "Q&\"ty\"";
    List headings;
    headings.append(name.data());
    headings.append(quantity.data());
    const std::string title = ansi("</TITLE><script>alert(\"é\")</script>");
    table->go_to(3);
    ASSERT_EQ(table->export_html(out.c_str(), title.c_str(), &headings), 1);
    EXPECT_EQ(table->record_number(), 3);
    const std::string expected =
        opening(ansi("&lt;/TITLE&gt;&lt;script&gt;alert(&quot;é&quot;)&lt;/script&gt;"), out.substr(0, out.size() - 7) + "&amp;b.html") +
        ansi("<TR><TH>N&lt;é&gt;v</TH><TH>Q&amp;&quot;ty&quot;</TH></TR>\r\n") +
        "<TR><TD>x&lt;y&amp;z&gt;  </TD><TD>  1.5</TD></TR>\r\n"
        "<TR><TD>&nbsp;</TD><TD> -3.0</TD></TR>\r\n"
        "<TR><TD>&quot;q&quot;     </TD><TD>  0.0</TD></TR>\r\n" +
        std::string(tail);
    EXPECT_EQ(file_bytes("a&b.html"), expected);

    // Without headings, and for an empty table: empty heading cells, no rows.
    const std::string p = create("e.dbf", {{"A", 'C', 2, 0, nullptr}, {"B", 'L', 1, 0, nullptr}});
    dbf empty(p.c_str());
    ASSERT_EQ(empty.open(1), 1);
    const std::string page = path("e.html");
    ASSERT_EQ(empty.export_html(page.c_str(), "", nullptr), 1);
    EXPECT_EQ(file_bytes("e.html"), opening("", page) + "<TR><TH></TH><TH></TH></TR>\r\n" + tail);
    EXPECT_EQ(empty.record_number(), 0);
    EXPECT_EQ(empty.is_eof(), 1);
    // A list shorter than the fields leaves the rest empty.
    List one;
    one.append(const_cast<char*>("A"));
    ASSERT_EQ(empty.export_html(page.c_str(), "t", &one), 1);
    EXPECT_EQ(file_bytes("e.html"), opening("t", page) + "<TR><TH>A</TH><TH></TH></TR>\r\n" + tail);
}

// The page declares ISO-8859-2; the texts are Windows-1250. Characters
// that ISO-8859-2 lacks or keeps at another byte go in as references.
TEST_F(Export, HtmlShowsEveryCharacterAsStored) {
    struct text_case {
        const char* oem;
        const char* stored;  // UTF-8
        const char* page;    // the cell on the page, bytes as written (UTF-8 for the letters both share)
    };
    const text_case cases[] = {
        {"0", "ÁrvíztűrőŐ", "ÁrvíztűrőŐ"},
        {"0", "Šžť€„”–—©", "&#352;&#382;&#357;&#8364;&#8222;&#8221;&#8211;&#8212;&#169;"},
        {"0", "Ś ź ˇ ą §°", "&#346; &#378; &#711; &#261; §°"},
        {"1", "Őrző Šž", "Őrző &#352;&#382;"},  // a DOS table, converted first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        setting_by_index(SET_OEMTOANSI, c.oem);
        const std::string p = create(std::string("c") + c.oem + ".dbf", {{"T", 'C', 20, 0, nullptr}});
        dbf table(p.c_str());
        ASSERT_EQ(table.open(1), 1);
        append_rows(table, {{ansi(c.stored)}});
        const std::string page = path("c.html");
        ASSERT_EQ(table.export_html(page.c_str(), "", nullptr), 1);
        const std::string bytes = file_bytes("c.html");
        const std::string cell = "<TD>" + ansi(c.page);
        EXPECT_NE(bytes.find(cell), std::string::npos) << bytes;
    }
    // Bytes that Windows-1250 leaves undefined show as such.
    setting_by_index(SET_OEMTOANSI, "0");
    const std::string p = create("u.dbf", {{"T", 'C', 3, 0, nullptr}});
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    append_rows(table, {{"a\x81"}});
    ASSERT_EQ(table.export_html(path("u.html").c_str(), "", nullptr), 1);
    EXPECT_NE(file_bytes("u.html").find("<TD>a&#65533; </TD>"), std::string::npos);
}

// A memo field's cell holds its whole text, escaped as every cell is, with
// its line breaks as <br>; a record without one shows a blank cell.
TEST_F(Export, HtmlShowsMemoTexts) {
    const std::string p = create("m.dbf", {{"NAME", 'C', 4, 0, nullptr}, {"NOTE", 'M', 10, 0, nullptr}});
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    const std::string long_text(70000, 'l');
    append_rows(table, {{"a", "one\r\ntwo & <three>\nfour\rfive"}, {"b", ""}, {"c", long_text}});
    const std::string out = path("m.html");
    ASSERT_EQ(table.export_html(out.c_str(), "m", nullptr), 1);
    const std::string page = file_bytes("m.html");
    EXPECT_NE(page.find("<TR><TD>a   </TD><TD>one<br>two &amp; &lt;three&gt;<br>four<br>five</TD></TR>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<TR><TD>b   </TD><TD>&nbsp;</TD></TR>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TD>" + long_text + "</TD>"), std::string::npos);
}

TEST_F(Export, TextLinesHoldTheStoredBytes) {
    setting_by_index(SET_OEMTOANSI, "1");
    const std::string p = create("t.dbf", {{"NAME", 'C', 20, 0, nullptr}, {"QTY", 'N', 10, 2, nullptr}});
    dbf table(p.c_str());
    ASSERT_EQ(table.open(1), 1);
    append_rows(table, {{ansi("Őrző"), "1.5"}, {"gone", "2"}, {"c", "-3"}});
    table.go_to(2);
    ASSERT_EQ(table.lock_record(), 1);
    ASSERT_EQ(table.delete_record(), 1);
    table.unlock();
    const std::string out = path("t.txt");
    const std::string lines = std::string("\x8Arz\x8B") + std::string(16, ' ') + "      1.50\r\n" +
                              "gone" + std::string(16, ' ') + "      2.00\r\n" + "c" + std::string(19, ' ') +
                              "     -3.00\r\n";
    // Record length 31, three visible records: 96 bytes. With SET_DELETED
    // on, the deleted one stays out.
    ASSERT_EQ(table.export_text(out.c_str()), 1);
    EXPECT_EQ(file_bytes("t.txt"), lines);
    EXPECT_EQ(lines.size(), 96u);
    setting_by_index(SET_DELETED, "1");
    ASSERT_EQ(table.export_text(out.c_str()), 1);
    EXPECT_EQ(file_bytes("t.txt"), lines.substr(0, 32) + lines.substr(64));
    EXPECT_EQ(table.oem, 1);
}

TEST_F(Export, WhatCannotBeWrittenIsRefused) {
    auto table = two_fields({{"a", "1"}, {"b", "2"}});
    const std::string before = file_bytes("t.dbf");
    const std::string out = path("o.txt");
    using exporter = int (*)(dbf&, const char*);
    const exporter exports[] = {
        [](dbf& t, const char* p) { return t.export_text(p); },
        [](dbf& t, const char* p) { return t.export_html(p, "", nullptr); },
    };
    for (const exporter run : exports) {
        std::filesystem::remove(dir.path() / "o.txt");
        // A lock this object holds already.
        ASSERT_EQ(table->lock_record(), 1);
        EXPECT_EQ(run(*table, out.c_str()), 0);
        table->unlock();
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.txt"));
        // Another object's table lock.
        {
            dbf other(table->file_name());
            ASSERT_EQ(other.open(1), 1);
            ASSERT_EQ(other.lock_file(), 1);
            EXPECT_EQ(run(*table, out.c_str()), 0);
        }
        // An output that cannot be created, and the table's own file.
        EXPECT_EQ(run(*table, path("no/folder/o.txt").c_str()), 0);
        EXPECT_EQ(run(*table, ""), 0);
        EXPECT_EQ(run(*table, table->file_name()), 0);
        EXPECT_EQ(file_bytes("t.dbf"), before);
        // The lock was given back every time.
        EXPECT_EQ(table->lock_length, 0u);
        EXPECT_EQ(run(*table, out.c_str()), 1);
    }
}

}  // namespace
}  // namespace velkor
