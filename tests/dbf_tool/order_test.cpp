// velkor-dbf's sort and seek agree: seek finds what sort ordered, folded
// or plain, in either code page; equal keys keep their order; numbers
// order by value.
#include "tests/dbf_tool/tool_test_support.h"

namespace velkor {
namespace {

class Order : public test::DbfTool {
protected:
    // The names in the order dump prints them.
    std::vector<std::string> names(const std::string& path) {
        std::vector<std::string> out;
        const std::string dump = ok({"dump", path, "--ansi"});
        // Each dump line starts with the record number and two tabs. Blank fields print as spaces,
        // not as nothing, so no other pair of tabs turns up to be taken for a name.
        for (std::size_t at = 0; (at = dump.find("\t\t", at)) != std::string::npos;) {
            at += 2;
            std::string name = dump.substr(at, dump.find('\t', at) - at);
            // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the
            // name becomes empty.
            out.push_back(name.erase(name.find_last_not_of(' ') + 1));
        }
        return out;
    }
};

// No collation is spelled out here: the expected record number comes from the table as sort left
// it, so this checks agreement, not the order itself.
TEST_F(Order, SeekFindsWhatSortOrdered) {
    const std::vector<std::string> people = {"Zoli", "Olga", "Ábel", "Ödön", "Anna", "Őr", "Éva", "Ede", "Olga"};
    for (const char* code_page : {"852", "1250"}) {
        for (const char* plain : {"", "--plain"}) {
            SCOPED_TRACE(std::string(code_page) + " " + plain);
            const std::vector<std::string> ansi = *code_page == '1' ? std::vector<std::string>{"--ansi"}
                                                                   : std::vector<std::string>{};
            // Each round builds the table anew at the same path, which --force allows.
            std::vector<std::string> create = {"create", "--force", "T", "NAME:C:8", "NO:N:2"};
            create.insert(create.end(), ansi.begin(), ansi.end());
            ok(create);
            for (std::size_t k = 0; k < people.size(); ++k)
                ok({"append", "T", "NAME=" + people[k], "NO=" + std::to_string(k + 1)});
            std::vector<std::string> sort = {"sort", "T", "NAME"};
            // An empty option is left out, as it would reach the tool as an extra argument.
            if (*plain) sort.push_back(plain);
            ok(sort);
            const std::vector<std::string> order = names(table);
            for (const std::string& name : people) {
                std::vector<std::string> seek = {"seek", "T", "NAME", name};
                if (*plain) seek.push_back(plain);
                const std::string found = ok(seek);
                // Olga is there twice; std::find takes the first, so seek must land on the first
                // of equal keys. Index 0 is record 1.
                const std::size_t first = std::find(order.begin(), order.end(), name) - order.begin();
                EXPECT_EQ(found.substr(0, found.find('\t')), std::to_string(first + 1)) << name;
                // name.size() counts UTF-8 bytes, as the output does, and leaves out the padding.
                EXPECT_EQ(found.substr(found.find("\t\t") + 2, name.size()), name);
            }
            // Folding must not drop accents: Odon is not Ödön.
            for (const char* absent : {"Odon", "Abel", "Or", "Eva"}) {
                std::vector<std::string> seek = {"seek", "T", "NAME", absent};
                if (*plain) seek.push_back(plain);
                refused(seek, dbf_tool::refused, "not found");
            }
        }
    }
}

TEST_F(Order, NumbersOrderByValueAndEqualOnesKeepTheirOrder) {
    ok({"create", "T", "NAME:C:6", "QTY:N:6:1"});
    // NAME keeps the number as typed, so 5.0 and 5, equal in QTY, can be told apart after the
    // sort. The blank QTY comes before -20.0.
    for (const char* v : {"0.5", "5.0", "-0.5", "-3.0", "10.0", "-20.0", "", "5"})
        ok({"append", "T", std::string("NAME=") + (*v ? v : "none"), std::string("QTY=") + v});
    ok({"sort", "T", "QTY"});
    EXPECT_EQ(names(table), (std::vector<std::string>{"none", "-20.0", "-3.0", "-0.5", "0.5", "5.0", "5", "10.0"}));
    // The key has no decimals while the field holds 5.0: they match by value, and the first of the
    // two is found.
    EXPECT_EQ(ok({"seek", "T", "QTY", "     5"}).substr(0, 10), "6\t\t5.0   \t");
    EXPECT_EQ(ok({"seek", "T", "QTY", "   -20"}).substr(0, 10), "2\t\t-20.0 \t");
    // 7 lies between 5 and 10, and seek must not settle for a neighbour.
    refused({"seek", "T", "QTY", "     7"}, dbf_tool::refused, "not found");
}

}  // namespace
}  // namespace velkor
