// Internal to the outline builder (velkor.h leaves it out): where an
// element ends. Its closing tag is found by the nesting count (one more
// for every start tag like its own, one less for every closing tag), or,
// when its tag closes itself or no closing tag follows, its "/>". With the
// tag index each question is a lookup; without it, plain searches that
// give the same answers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "viewer/tag_index.h"
#include "viewer/tag_split.h"

namespace velkor::detail {

class element_ends {
public:
    // Over the text the walk reads; with use_index the tag index is built
    // (the plain searches stand in when the memory for it runs out).
    element_ends(std::string_view text, bool use_index);

    // Where the chunk of the root element, at the text's start, ends: after
    // its own "/>" when its tag closes itself; else after its closing
    // `pattern`, found by the nesting count, or at the pattern's first
    // occurrence when the count never comes back to zero. npos without it.
    // `split` receives the root's tag.
    std::size_t root_end(std::string_view pattern, tag_split& split);

    // Where the element at pos, whose tag `split` holds, ends inside the
    // chunk ending at end, npos when its closing pattern does not occur
    // there: walking from pos, one more for every start of a tag like its
    // own that does not close itself, one less for every closing pattern;
    // the end is where the count is back at zero, or the chunk's end. A tag
    // like its own begins with its tag text as long as the pattern less
    // one: '<', the name and the character after it, which may be any white
    // space or '>' when its own is one of them.
    std::size_t nested_end(const tag_split& split, std::size_t pos, std::size_t end);

    // The tag that split holds at pos closes itself. Only one whose walk
    // ended in "/>" can: any other '>' or a '<' before it says no.
    bool closes_itself(const tag_split& split, std::size_t pos, std::size_t end) const {
        const std::size_t gt = pos + split.source_length - 1;
        return split.source_length >= 3 && gt < end && text_[gt] == '>' && text_[gt - 1] == '/' &&
               tag_index::self_closing(text_, pos);
    }

    // The "/>" that ends the element at pos, its own or a later one, inside
    // the chunk ending at end; npos when there is none. A "/>" in a quoted
    // value of its start tag is not it.
    std::size_t self_closed_end(const tag_split& split, std::size_t pos, std::size_t end);

private:
    // The first occurrence of one pattern in [from, end), remembered. The
    // walk asks with positions that never go back, so a pattern that is
    // missing from a chunk is searched for once, not once per sibling.
    class remembered_search {
    public:
        std::size_t find(std::string_view text, std::string_view pattern, std::size_t from, std::size_t end);

    private:
        std::string pattern_;
        std::size_t from_ = 0;
        std::size_t end_ = 0;
        std::size_t found_ = std::string_view::npos;
        bool valid_ = false;
    };

    std::size_t find_first(std::string_view pattern);
    std::size_t find_close(const tag_split& split, std::size_t pos, std::size_t end);

    std::string_view text_;
    bool indexed_ = false;
    tag_index index_;
    remembered_search close_search_;
    remembered_search slash_search_;
};

}  // namespace velkor::detail
