// The top level of a document before its root element, on the text as
// written (before the layout pass, which would drop the comments): the XML
// declaration, processing instructions, comments and the DOCTYPE, each of
// which the outline shows as a top-level node, and where the root begins.
#pragma once
#include <cstddef>
#include <string_view>

namespace velkor {

enum class prolog_item_kind {
    declaration,  // "<?...": the XML declaration or a processing instruction
    comment,      // "<!--...-->"
    doctype,      // "<!..." other than a comment: the DOCTYPE (or a stray declaration)
    root,         // '<' and anything else: where the root element begins
    none,         // no '<' is left, or an item has no end
};

struct prolog_item {
    prolog_item_kind kind = prolog_item_kind::none;
    std::size_t begin = 0;  // its '<'
    std::size_t end = 0;    // one past its last character (for root: begin)
};

// Where the first tag may begin: after a UTF-8 byte-order mark and the
// spaces, TABs and line breaks at the start of the text. The first tag must
// begin there; anything else there means the text shows no outline.
std::size_t document_start(std::string_view text);

// The items of a document's top level, one after another:
//   - a processing instruction ends at its "?>" when no '<' comes before
//     it, else at its first '>';
//   - a comment ends at its "-->", searched from its "<!--" as the layout
//     pass searches it (so "<!-->" closes itself); a comment that never
//     closes is text, as the layout pass takes it, and the scan goes on at
//     the next '<' after its own;
//   - a DOCTYPE ends at its first '>' outside quotes, or, when a '[' comes
//     first, at the "]>" of its internal subset (white space may stand
//     between them; comments, processing instructions and quoted literals
//     inside the subset are passed over); without that "]>", at the first
//     '>' after the '['.
class prolog_scanner {
public:
    explicit prolog_scanner(std::string_view text) : text_(text) {}

    // The item that begins at the first '<' at or after pos (text before it
    // is passed over); kind none when no '<' is left or the item has no end.
    // Positions asked for never go back.
    prolog_item next(std::size_t pos);

private:
    std::string_view text_;
    // No "-->" is at or after this position: every comment from here on is
    // unclosed, and none is searched to the end of the text again.
    std::size_t no_comment_end_from_ = std::string_view::npos;
};

// The closing quote of the quoted section whose opening quote is at
// quote_at, or npos when a '<' or the end of the text comes first: such a
// quote is an ordinary character. Inline: every start tag's walk asks.
inline std::size_t closing_quote(std::string_view text, std::size_t quote_at) {
    const char quote = text[quote_at];
    for (std::size_t i = quote_at + 1; i < text.size(); ++i) {
        if (text[i] == quote) return i;
        if (text[i] == '<') return std::string_view::npos;
    }
    return std::string_view::npos;
}

}  // namespace velkor
