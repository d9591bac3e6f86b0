// The window without a screen: start-up, the commands, search and
// selection, the node-text field, focus and the open dialog's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/w1250.h"
#include "tests/support/test_support.h"
#include "viewer/term/main_window.h"

namespace velkor::term {
namespace {

const std::string books = VELKOR_TEST_DATA "/books.xml";

class MainWindow : public ::testing::Test {
protected:
    MainWindow()
        : window([this](const std::string& last_path, const picker_settings& settings) {
              asked.push_back(last_path);
              asked_title = settings.title;
              return answer;
          }) {}

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        const visible_tree& t = window.tree().rows();
        for (node_id n = t.node_at_row(0); n != no_node; n = t.next_visible(n))
            out.emplace_back(window.outline().text(n));
        return out;
    }
    std::string selected() const {
        const node_id n = window.tree().selected();
        return n == no_node ? "" : std::string(window.outline().text(n));
    }
    void search_for(const std::string& text) {
        window.set_focus(control::search_text, true);  // as Tab does: the old text is selected
        for (char c : text) window.handle_key(char_key(c));
        window.handle_key({key::enter});
    }

    std::string answer;
    std::vector<std::string> asked;
    std::string asked_title;
    main_window window;
};

TEST_F(MainWindow, StartsWithTheUsageCaptionOrTheUnquotedPath) {
    EXPECT_EQ(window.caption(), usage_caption);
    window.start("");
    EXPECT_EQ(window.caption(), usage_caption);
    EXPECT_EQ(window.tree().rows().row_count(), 0u);

    window.start("\"" + books + "\"");
    EXPECT_EQ(window.caption(), books);
    EXPECT_EQ(rows(), (std::vector<std::string>{"<?xml version=\"1.0\"?>", "<r>", "<a> : x", "<b> : y"}));
    EXPECT_EQ(window.search_start(), memory_outline::handle_of(0));
    // The tree has the focus, so its first row is selected and shown.
    EXPECT_EQ(selected(), "<?xml version=\"1.0\"?>");
    EXPECT_EQ(window.node_field().text(), "<?xml version=\"1.0\"?>");
}

TEST_F(MainWindow, SearchGoesOnFromTheLastNodeFound) {
    window.start(books);
    search_for("b");  // upper-cased: "B"
    EXPECT_EQ(selected(), "<b> : y");
    EXPECT_EQ(window.node_field().text(), "<b> : y");
    EXPECT_EQ(window.focus(), control::tree);
    search_for("b");  // the start node is tested first: found again
    EXPECT_EQ(selected(), "<b> : y");
    EXPECT_FALSE(window.search_start().is_null());

    // From <b> on there is no "A": nothing is selected anew and the start
    // becomes null; the search after that starts again at the first node.
    search_for("a");
    EXPECT_TRUE(window.search_start().is_null());
    EXPECT_EQ(selected(), "<b> : y");
    EXPECT_EQ(window.focus(), control::search_text);
    search_for("r>");
    EXPECT_EQ(selected(), "<r>");
    EXPECT_EQ(window.search_start(), memory_outline::handle_of(1));
}

TEST_F(MainWindow, F3AndShiftF3FindTheNextAndThePreviousMatchFromTheSelection) {
    window.start(books);  // the tree has the focus: the prolog is selected
    window.handle_key({key::tab});
    for (char c : std::string(":")) window.handle_key(char_key(c));
    struct step {
        key code;
        const char* selected;
    };
    const step steps[] = {
        {key::f3, "<a> : x"},
        {key::f3, "<b> : y"},
        {key::f3, "<a> : x"},        // round the end
        {key::shift_f3, "<b> : y"},  // and back round the beginning
        {key::shift_f3, "<a> : x"},
    };
    for (const step& s : steps) {
        window.handle_key({s.code});
        EXPECT_EQ(selected(), s.selected);
        EXPECT_EQ(window.node_field().text(), s.selected);
        EXPECT_EQ(window.focus(), control::tree);
        window.handle_key({key::tab});  // from the search field too, as from anywhere
    }
    // The node found is where the search button goes on from.
    EXPECT_EQ(window.search_start(), memory_outline::handle_of(2));
    // Nothing found: nothing changes.
    search_for("nincs");
    window.handle_key({key::f3});
    EXPECT_EQ(selected(), "<a> : x");
    EXPECT_EQ(window.focus(), control::search_text);
}

// Right after a document opens F3 tests the first node first, though the
// tree selected it on getting the focus; once the selection has moved, F3
// goes on after it.
TEST_F(MainWindow, F3RightAfterADocumentOpensTestsTheFirstNodeFirst) {
    const std::string prolog = "<?xml version=\"1.0\"?>";
    window.start(books);
    ASSERT_EQ(selected(), prolog);
    window.handle_key({key::tab});
    window.handle_key(char_key('<'));
    window.handle_key({key::f3});
    EXPECT_EQ(selected(), prolog);
    window.handle_key({key::f3});
    EXPECT_EQ(selected(), "<r>");

    window.open_document(books);
    window.set_focus(control::tree, false);
    window.handle_key({key::down});
    window.handle_key({key::up});
    EXPECT_EQ(selected(), prolog);
    window.handle_key({key::f3});
    EXPECT_EQ(selected(), "<r>");
}

TEST_F(MainWindow, CopyKeysGiveTheNodesTextAndItsPath) {
    std::vector<std::string> copied;
    window.on_copy([&](const std::string& text) { copied.push_back(text); });
    test::scratch_dir dir;
    test::write_file(dir.path() / "invoices.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<számlák>\n<számla>\n<vevő>Kis Pál</vevő>\n"
                     "</számla>\n</számlák>\n");
    window.start(dir.file("invoices.xml"));
    search_for("kis");
    ASSERT_EQ(selected(), "<vevő> : Kis Pál"_w1250);
    window.handle_key(char_key('c'));
    window.handle_key(char_key('p'));
    EXPECT_EQ(copied, (std::vector<std::string>{"<vevő> : Kis Pál"_w1250, "/számlák/számla/vevő"_w1250}));
    // Only the tree takes them: in the search field they are typed.
    window.handle_key({key::tab});
    window.handle_key(char_key('c'));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(window.search_field().text(), "c");
}

TEST_F(MainWindow, ShiftArrowsMoveTheNodeTextSideways) {
    test::scratch_dir dir;
    test::write_file(dir.path() / "long.xml", "<?xml?>\n<r>\n<a>" + std::string(100, 'w') + "</a>\n</r>\n");
    window.start(dir.file("long.xml"));
    window.handle_key({key::end});
    window.set_node_field_width(20);
    window.handle_key({key::shift_right});
    EXPECT_EQ(window.node_field().first_shown(20), 10u);
    window.handle_key({key::shift_right});
    window.handle_key({key::shift_left});
    EXPECT_EQ(window.node_field().first_shown(20), 10u);
    EXPECT_EQ(window.focus(), control::tree);  // the view moves, the focus stays
    window.scroll_node_text(-5);
    EXPECT_EQ(window.node_field().first_shown(20), 0u);
}

TEST_F(MainWindow, SearchRevealsACollapsedNode) {
    window.start(books);
    window.tree().set_expanded(1, false);
    search_for("y");
    EXPECT_EQ(selected(), "<b> : y");
    EXPECT_TRUE(window.tree().rows().is_visible(window.tree().selected()));
}

TEST_F(MainWindow, NodeTextFieldShowsAtMost509Characters) {
    test::scratch_dir dir;
    const std::string tag = "<r a=\"" + std::string(700, 'v') + "\">";
    test::write_file(dir.path() / "long.xml", "<?xml?>\n" + tag + "\n<a>x</a>\n</r>\n");
    window.start(dir.file("long.xml"));
    window.handle_key({key::down});
    const std::string text(window.outline().text(window.tree().selected()));
    ASSERT_GT(text.size(), 509u);
    EXPECT_EQ(window.node_field().text(), text.substr(0, 509));
}

TEST_F(MainWindow, TabOrderEnterEscapeAndAltLetters) {
    window.start(books);
    const control order[] = {control::search_text, control::node_text, control::search_button,
                             control::open_button, control::close_button, control::tree};
    for (control c : order) {
        window.handle_key({key::tab});
        EXPECT_EQ(window.focus(), c);
    }
    window.handle_key({key::back_tab});
    EXPECT_EQ(window.focus(), control::close_button);

    window.handle_key({key::escape});  // no cancel command
    EXPECT_FALSE(window.closed());
    window.handle_key({key::tab});  // the tree; Enter there searches (the default button)
    search_for("");                 // an empty pattern matches the start node
    EXPECT_EQ(selected(), "<?xml version=\"1.0\"?>");

    window.handle_key(char_key('m', true));  // Alt+M: the open dialog
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(window.focus(), control::open_button);
    window.handle_key(char_key(' '));  // Space presses the focused button
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(window.closed());
    window.handle_key(char_key('B', true));
    EXPECT_TRUE(window.closed());
}

TEST_F(MainWindow, OpenTakesThePickedFileAndCancelChangesNothing) {
    window.start(books);
    search_for("b");
    const NodeHandle start = window.search_start();
    window.press(control::open_button);  // cancelled
    ASSERT_EQ(asked, std::vector<std::string>{"/"});
    EXPECT_EQ(asked_title, "Fájl kiválasztás"_w1250);
    EXPECT_EQ(window.caption(), books);
    EXPECT_EQ(window.search_start(), start);
    EXPECT_EQ(selected(), "<b> : y");

    test::scratch_dir dir;
    test::write_file(dir.path() / "other.xml", "<?xml?>\n<o>\n<p>q</p>\n</o>\n");
    answer = dir.file("other.xml");
    window.press(control::open_button);
    EXPECT_EQ(window.caption(), answer);
    EXPECT_EQ(window.last_path(), answer);
    EXPECT_EQ(rows(), (std::vector<std::string>{"<?xml?>", "<o>", "<p> : q"}));
    EXPECT_EQ(window.search_start(), memory_outline::handle_of(0));
    window.press(control::open_button);
    EXPECT_EQ(asked.back(), answer);  // the next dialog starts where the last one ended
}

TEST_F(MainWindow, AFileThatDoesNotOpenEmptiesTheTree) {
    window.start(books);
    window.handle_key({key::end});
    window.open_document("/no/such/folder/x.xml");
    EXPECT_EQ(window.caption(), "/no/such/folder/x.xml");
    EXPECT_TRUE(window.search_start().is_null());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(window.node_field().text(), "");
}

}  // namespace
}  // namespace velkor::term
