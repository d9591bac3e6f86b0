#include "viewer/type_ahead.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/w1250.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_builder.h"

namespace velkor {
namespace {

using detail::type_ahead;

TEST(TypeAhead, SelectsTheNextRowBeginningWithWhatWasTyped) {
    memory_outline outline;
    build_outline(outline,
                  "<?xml version=\"1.0\"?>\n<r>\n<alma>1</alma>\n<Árpa>2</Árpa>\n<ablak>3</ablak>\n"
                  "<b><c><alatt>5</alatt></c></b>\n<c>6</c>\n</r>\n"_w1250,
                  1);  // <b> stays collapsed: <alatt> is not on a row
    visible_tree rows;
    rows.reset(outline);
    ASSERT_FALSE(rows.is_visible(node_id(6)));

    const struct {
        char typed;
        std::uint32_t at_ms;
        const char* selected;  // nullptr: no row matches, the selection stays
    } steps[] = {
        {'a', 5000, "<alma> : 1"},     // nothing selected: from the first row
        {'a', 5100, "<ablak> : 3"},    // "aa": the next row beginning with a
        {'a', 5200, "<alma> : 1"},     // round the end; hidden rows are passed
        {'b', 5300, nullptr},          // "aaab" begins no row
        {'b', 9000, "<b>"},            // after a pause, a new prefix
        {"á"_w1250[0], 12000, "<Árpa> : 2"_w1250},  // letters in any case
        {'a', 14000, "<ablak> : 3"},
        {'L', 14100, "<alma> : 1"},    // "al": the selected row is not it, round the end
        {'m', 14200, "<alma> : 1"},    // "alm": still the selected row
        {'<', 20000, "<Árpa> : 2"_w1250},  // every row begins with '<': the next one
        {'c', 20100, "<c> : 6"},       // a prefix with the '<' is matched as written
        {'?', 22000, "<?xml version=\"1.0\"?>"},
        {'r', 30000, "<r>"},
        {'z', 4000000000u, nullptr},
    };
    type_ahead typing;
    node_id selected = no_node;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(1, step.typed) + " at " + std::to_string(step.at_ms));
        const node_id found = typing.typed(rows, outline, selected, step.typed, step.at_ms);
        if (!step.selected) {
            EXPECT_EQ(found, no_node);
            continue;
        }
        ASSERT_NE(found, no_node);
        EXPECT_EQ(outline.text(found), step.selected);
        selected = found;
    }
}

TEST(TypeAhead, FindsNothingInAnEmptyTree) {
    memory_outline outline;
    visible_tree rows;
    rows.reset(outline);
    type_ahead typing;
    EXPECT_EQ(typing.typed(rows, outline, no_node, 'a', 0), no_node);
}

}  // namespace
}  // namespace velkor
