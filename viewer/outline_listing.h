// The outline as lines of text for the tools and tests: one node per line,
// in insertion order, in UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/memory_outline.h"
#include "viewer/outline_sink.h"

namespace velkor {

enum class listing_form {
    // "DEPTH\tIMAGE\tCHILDREN\tEXPANDED\tTEXT": the depth (0 for the top
    // level), the image number, the has-children flag 0 or 1, and 1 when the
    // node was expanded at least once.
    tsv,
    // Two spaces of indentation per level, then the text.
    tree,
};

// Appends the line of one node, ending in "\n". The text is converted to
// UTF-8 with '\\', TAB, CR and LF written as \\, \t, \r and \n, so that a node
// is always one line.
void append_outline_line(const memory_outline& outline, std::size_t index, listing_form form, std::string& out);

// Every line of the outline.
std::string outline_listing(const memory_outline& outline, listing_form form = listing_form::tsv);

// The same lines written as the nodes arrive, without holding the outline:
// a sink for a listing that no one searches. A line is held back only while
// its node may still be expanded, that is while nodes may still be inserted
// under it and it is not expanded yet; the rest goes to the output in large
// blocks.
//
// The nodes must arrive as the outline builder inserts them: each under the
// last node inserted, one of its ancestors or the top level, and
// expand_node only for one of those (clear_all only before the first). A
// call out of that order cannot be listed any more: the writer stops and
// reports it from finish().
class listing_writer final : public OutlineSink {
public:
    // Takes each block of bytes; false when it could not be written.
    using output = std::function<bool(const char* bytes, std::size_t size)>;

    listing_writer(listing_form form, output out);

    void clear_all() override;
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override;
    void expand_node(NodeHandle node) override;
    void make_first_visible(NodeHandle) override {}

    // Writes what is held back. False when a block could not be written or
    // a call came out of order.
    bool finish();
    std::uint64_t nodes() const { return count_; }

private:
    struct open_node {
        std::uint64_t id;
        std::uint32_t depth;
        std::size_t line_at;      // where its line begins in the held bytes
        std::size_t expanded_at;  // its expanded flag there; npos when the form shows none or it is set
    };

    void write_held(std::size_t up_to);
    void reserve(std::size_t more);

    listing_form form_;
    output out_;
    std::unique_ptr<char[]> held_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::vector<open_node> path_;  // the last node and its ancestors, outermost first
    std::uint64_t count_ = 0;
    bool written_ = false;
    bool failed_ = false;
};

}  // namespace velkor
