/*
 * Exercises a linked list of untyped pointers that is read through one built-in cursor. Appending,
 * searching, stepping and removing all move that cursor, so the outcome of a call often depends on
 * the one before it, and several checks rely on that order. Stepping past either end, or failing
 * to find or remove something, leaves no cursor until a later call sets it again. A stored null
 * looks the same as the end of the list to a loop over the returned items.
 */
#include "values/list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velkor {
namespace {

// Writable arrays convert to void* without a cast, which string literals would not. Their distinct
// addresses tell the nodes apart, and their contents serve the text search and the printing.
char x[] = "x", y[] = "y", z[] = "z";

void append_all(List& list, std::initializer_list<void*> items) {
    for (void* item : items) list.append(item);
}

// The items from the head, by a walk through the cursor.
std::vector<void*> walk(List& list) {
    std::vector<void*> items;
    for (void* item = list.first(); item != nullptr; item = list.next()) items.push_back(item);
    return items;
}

TEST(List, EmptyListGivesNothing) {
    List list;
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(list.prev(), nullptr);
    EXPECT_EQ(list.current_item(), nullptr);
    EXPECT_EQ(list.find_by_value(0), 0);
    EXPECT_EQ(list.find_by_text(""), 0);
    EXPECT_EQ(list.remove(x), 0);
    EXPECT_EQ(list.node_count(), 0);
    // Clearing reports success even when there is nothing to remove.
    EXPECT_EQ(list.clear(), 1);
    EXPECT_EQ(list.node_count(), 0);
}

TEST(List, CursorWalksBothWays) {
    List list;
    list.append(x);
    EXPECT_EQ(list.current_item(), x);  // append moves the cursor to the new node
    list.append(y);
    list.append(z);
    EXPECT_EQ(list.current_item(), z);
    EXPECT_EQ(list.node_count(), 3);
    EXPECT_EQ(list.first(), x);
    EXPECT_EQ(list.next(), y);
    EXPECT_EQ(list.next(), z);
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(list.next(), nullptr);  // no cursor stays no cursor
    // Having run off the tail, the cursor cannot step back to z; a walk must start again with
    // first or last.
    EXPECT_EQ(list.prev(), nullptr);
    EXPECT_EQ(list.last(), z);
    EXPECT_EQ(list.prev(), y);
    EXPECT_EQ(list.prev(), x);
    EXPECT_EQ(list.prev(), nullptr);
    EXPECT_EQ(list.current_item(), nullptr);
}

TEST(List, SearchesMoveTheCursor) {
    List texts;
    texts.append(x);
    EXPECT_EQ(texts.find_by_text("x"), 1);  // the only node
    EXPECT_EQ(texts.current_item(), x);
    texts.append(y);
    texts.append(z);
    EXPECT_EQ(texts.find_by_text("z"), 1);  // the last node
    EXPECT_EQ(texts.current_item(), z);
    EXPECT_EQ(texts.find_by_text("y"), 1);
    EXPECT_EQ(texts.next(), z);  // the cursor stopped on the found node
    // A failed search drops the position it started from, so a caller cannot go on from the
    // earlier match.
    EXPECT_EQ(texts.find_by_text("q"), 0);
    EXPECT_EQ(texts.current_item(), nullptr);
    EXPECT_EQ(texts.find_by_text(nullptr), 0);

    // Numbers stored as items are found by value (and never read as texts).
    List numbers;
    for (std::intptr_t n : {5, 7, 9}) numbers.append(reinterpret_cast<void*>(n));
    EXPECT_EQ(numbers.find_by_value(7), 1);
    EXPECT_EQ(numbers.next(), reinterpret_cast<void*>(std::intptr_t{9}));
    EXPECT_EQ(numbers.find_by_value(9), 1);  // the last node
    EXPECT_EQ(numbers.find_by_value(8), 0);
    EXPECT_EQ(numbers.current_item(), nullptr);
}

// The walk stops after x because the null item looks like the end, yet three nodes exist and z can
// still be found. Code that may store null has to go by the count or the searches.
TEST(List, NullItemsAreStoredButEndAWalk) {
    List list;
    append_all(list, {x, nullptr, z});
    EXPECT_EQ(list.node_count(), 3);
    EXPECT_EQ(walk(list), std::vector<void*>{x});
    EXPECT_EQ(list.find_by_text("z"), 1);  // a null item is skipped, not read
    EXPECT_EQ(list.find_by_value(0), 1);
    // The cursor stands on the node with the null item, so stepping on works although current_item
    // would return null.
    EXPECT_EQ(list.next(), z);
}

TEST(List, RemovalRelinksAndKeepsTheCursorOffTheRemovedNode) {
    List list;
    append_all(list, {x, y, z});
    EXPECT_EQ(list.remove(y), 1);
    EXPECT_EQ(list.node_count(), 2);
    EXPECT_EQ(list.current_item(), z);  // the node that followed
    EXPECT_EQ(walk(list), (std::vector<void*>{x, z}));
    EXPECT_EQ(list.last(), z);
    EXPECT_EQ(list.prev(), x);
    // y is gone, so this removal finds nothing, and it also clears the cursor that prev had put on
    // x.
    EXPECT_EQ(list.remove(y), 0);  // a second time
    EXPECT_EQ(list.current_item(), nullptr);

    EXPECT_EQ(list.remove(x), 1);
    EXPECT_EQ(list.current_item(), z);
    EXPECT_EQ(list.first(), z);
    EXPECT_EQ(list.prev(), nullptr);  // z is the head now
    EXPECT_EQ(list.remove(z), 1);
    EXPECT_EQ(list.current_item(), nullptr);  // nothing followed the tail
    EXPECT_EQ(list.node_count(), 0);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);

    list.append(y);  // head and tail were reset
    EXPECT_EQ(walk(list), std::vector<void*>{y});
    EXPECT_EQ(list.last(), y);
}

// z must be joined to x in both directions once y is gone: the walk checks the forward link, and
// the step back from z checks the other.
TEST(List, RemovingTheTailLeavesAWorkingTail) {
    List list;
    list.append(x);
    list.append(y);
    EXPECT_EQ(list.remove(y), 1);
    list.append(z);
    EXPECT_EQ(walk(list), (std::vector<void*>{x, z}));
    EXPECT_EQ(list.last(), z);
    EXPECT_EQ(list.prev(), x);
}

// Removing a puts the cursor on b, which is kept; next gives c, and removing c puts the cursor on
// d. After a removal the loop must read current_item, since calling next there would skip a node.
TEST(List, RemovingWhileWalking) {
    char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
    List list;
    append_all(list, {a, b, c, d});
    // Take out every other item, continuing from the cursor after each removal.
    std::vector<void*> kept;
    bool drop = true;
    for (void* item = list.first(); item != nullptr;) {
        if (drop) {
            list.remove(item);
            item = list.current_item();
        } else {
            kept.push_back(item);
            item = list.next();
        }
        drop = !drop;
    }
    EXPECT_EQ(kept, (std::vector<void*>{b, d}));
    EXPECT_EQ(walk(list), (std::vector<void*>{b, d}));
    EXPECT_EQ(list.node_count(), 2);
}

// Items are matched from the head, so the second x stays and now follows y.
TEST(List, RemoveTakesTheFirstNodeOfADuplicate) {
    List list;
    append_all(list, {x, y, x});
    EXPECT_EQ(list.remove(x), 1);
    EXPECT_EQ(walk(list), (std::vector<void*>{y, x}));
}

TEST(List, ClearAndAppendAgain) {
    List list;
    append_all(list, {x, y});
    EXPECT_EQ(list.clear(), 1);
    EXPECT_EQ(list.node_count(), 0);
    EXPECT_EQ(list.current_item(), nullptr);
    EXPECT_EQ(list.first(), nullptr);
    // Appending after a clear must start a new chain, with no link left to the old nodes.
    list.append(z);
    EXPECT_EQ(list.node_count(), 1);
    EXPECT_EQ(walk(list), std::vector<void*>{z});
}

// A null item prints as an empty line, so the output still has one line per node.
TEST(List, PrintWritesEachItemOnALine) {
    char hello[] = "hello";
    List list;
    append_all(list, {hello, nullptr, y});
    list.first();
    testing::internal::CaptureStdout();
    list.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n\ny\n");
    EXPECT_EQ(list.current_item(), hello);  // printing leaves the cursor
}

}  // namespace
}  // namespace velkor
