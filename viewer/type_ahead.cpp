#include "viewer/type_ahead.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage.h"

namespace velkor::detail {
namespace {

// Whether the node's text begins with the upper-cased prefix. Every row of
// an outline begins with '<', so a prefix that does not is read after it:
// "alma" finds <alma>.
bool begins_with(const memory_outline& outline, node_id node, const std::string& prefix) {
    std::string_view text = outline.text(node);
    if (!prefix.empty() && prefix[0] != '<' && !text.empty() && text[0] == '<') text.remove_prefix(1);
    if (text.size() < prefix.size()) return false;
    std::string head(text.substr(0, prefix.size()));
    platform::ansi_upper(head.data());
    return head == prefix;
}

// The first visible row from `from` on (or after it), round the end once,
// that begins with the prefix.
node_id find_from(const visible_tree& rows, const memory_outline& outline, node_id from, bool after,
                  const std::string& prefix) {
    const node_id first = rows.node_at_row(0);
    if (first == no_node) return no_node;
    node_id node = from == no_node ? first : after ? rows.next_visible(from) : from;
    for (std::uint32_t left = rows.row_count(); left > 0; --left) {
        if (node == no_node) node = first;
        if (begins_with(outline, node, prefix)) return node;
        node = rows.next_visible(node);
    }
    return no_node;
}

}  // namespace

node_id type_ahead::typed(const visible_tree& rows, const memory_outline& outline, node_id selected, char typed,
                          std::uint32_t time_ms) {
    if (time_ms - last_ms_ > pause_ms) prefix_.clear();
    last_ms_ = time_ms;
    char upper[2] = {typed, '\0'};
    platform::ansi_upper(upper);
    if (prefix_.size() < longest_prefix) prefix_ += upper[0];

    // "aaa": the next row that begins with "a", not one that begins "aaa".
    const bool one_character = std::all_of(prefix_.begin(), prefix_.end(), [&](char c) { return c == prefix_[0]; });
    if (one_character) return find_from(rows, outline, selected, true, prefix_.substr(0, 1));
    // A longer prefix may still be met by the row that is selected.
    return find_from(rows, outline, selected, false, prefix_);
}

}  // namespace velkor::detail
