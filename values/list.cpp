/*
 * Keeps a chain of nodes and its one cursor in step while items are added, removed and visited.
 * The searches share a private template that leaves the cursor on the match, and remove relies on
 * this to know which node to unlink. A search made during a walk therefore changes where the walk
 * continues.
 */
#include "values/list.h"

#include <cstdio>
#include <cstring>

namespace velkor {

void List::append(void* item) {
    node* added = new node{nullptr, tail_, item};
    if (tail_ != nullptr)
        tail_->next = added;
    else
        head_ = added;
    tail_ = added;
    cursor_ = added;
    ++count_;
}

int List::remove(const void* item) {
    if (!find([item](const void* candidate) { return candidate == item; })) return 0;
    node* gone = cursor_;
    if (gone->prev != nullptr)
        gone->prev->next = gone->next;
    else
        head_ = gone->next;
    if (gone->next != nullptr)
        gone->next->prev = gone->prev;
    else
        tail_ = gone->prev;
    // The successor must be read before the node is freed.
    cursor_ = gone->next;
    delete gone;
    --count_;
    return 1;
}

int List::clear() {
    while (head_ != nullptr) {
        node* gone = head_;
        head_ = gone->next;
        delete gone;
    }
    cursor_ = tail_ = nullptr;
    count_ = 0;
    return 1;
}

void* List::first() {
    if (count_ == 0) return nullptr;
    cursor_ = head_;
    return cursor_->item;
}

void* List::last() {
    if (count_ == 0) return nullptr;
    cursor_ = tail_;
    return cursor_->item;
}

void* List::next() {
    // Once past either end the cursor is null, and stepping back does not return to the list;
    // first, last or a search must set it again.
    if (cursor_ != nullptr) cursor_ = cursor_->next;
    return current_item();
}

void* List::prev() {
    if (cursor_ != nullptr) cursor_ = cursor_->prev;
    return current_item();
}

void* List::current_item() const { return cursor_ != nullptr ? cursor_->item : nullptr; }

template <class Match>
int List::find(Match match) {
    // The cursor itself is the loop variable, so a miss leaves it null.
    for (cursor_ = head_; cursor_ != nullptr; cursor_ = cursor_->next)
        if (match(cursor_->item)) return 1;
    return 0;
}

int List::find_by_value(std::intptr_t v) {
    return find([v](const void* item) { return reinterpret_cast<std::intptr_t>(item) == v; });
}

int List::find_by_text(const char* s) {
    // A null text still runs a search that matches nothing, so the cursor is cleared as on other
    // misses.
    if (s == nullptr) return find([](const void*) { return false; });
    return find([s](const void* item) { return item != nullptr && std::strcmp(static_cast<const char*>(item), s) == 0; });
}

void List::print() const {
    const node* n = head_;
    // A local pointer walks here, leaving the cursor alone.
    for (std::int32_t i = 0; i < count_ && n != nullptr; ++i, n = n->next)
        std::printf("%s\n", n->item != nullptr ? static_cast<const char*>(n->item) : "");
    std::fflush(stdout);
}

}  // namespace velkor
