// List: a doubly linked list of untyped item pointers with one built-in
// cursor. Items are appended at the end and visited through the cursor:
//
//     for (void* item = list.first(); item != nullptr; item = list.next()) ...
//
// (a null item stored in the list ends such a walk early). Every walk and
// search moves the cursor, so even the reading operations change the list.
// The list owns its nodes, never the items: callers free those themselves.
#pragma once
#include <cstdint>

namespace velkor {

class List {
public:
    List() = default;
    ~List() { clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Adds the item after the tail; the cursor moves to it.
    void append(void* item);
    // Unlinks the first node (from the head) holding this very pointer;
    // 1 when there was one, else 0 and no cursor. After a removal the cursor
    // rests on the node that followed the removed one (none after the tail),
    // so `remove(item); item = current_item();` continues a walk.
    int remove(const void* item);
    // Frees every node; returns 1.
    int clear();

    // first() and last() leave the cursor alone on an empty list; next() and
    // prev() from no cursor give none and leave none.
    void* first();
    void* last();
    void* next();
    void* prev();
    void* current_item() const;
    int node_count() const { return count_; }

    // Walk from the head and stop on the first node whose item, taken as a
    // pointer-sized number, equals v (1), or whose item, read as a text,
    // equals s byte for byte (1); 0 and no cursor when there is none. Null
    // items never equal a text.
    int find_by_value(std::intptr_t v);
    int find_by_text(const char* s);

    // Each item as a text and a new-line on the standard output, from the
    // head; a null item prints as an empty line.
    void print() const;

private:
    struct node {
        node* next;
        node* prev;
        void* item;
    };
    template <class Match>
    int find(Match match);

    node* cursor_ = nullptr;
    node* head_ = nullptr;
    node* tail_ = nullptr;
    std::int32_t count_ = 0;
};

}  // namespace velkor
