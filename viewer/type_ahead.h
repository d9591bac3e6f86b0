// Typing in a tree selects the next row whose text begins with what was
// typed, as the system's tree view does: characters typed within a second
// of each other make one prefix, and a run of one character (typed "aaa")
// steps through the rows that begin with it.
#pragma once
#include <cstdint>
#include <string>

#include "viewer/memory_outline.h"
#include "viewer/visible_tree.h"

namespace velkor::detail {

class type_ahead {
public:
    // Milliseconds after which a character starts a new prefix.
    static constexpr std::uint32_t pause_ms = 1000;
    // Characters of a prefix that take part; the rest are typed in vain.
    static constexpr std::size_t longest_prefix = 64;

    // The visible row to select after `typed` arrived at `time_ms` (a clock
    // in milliseconds that may wrap) with `selected` selected; no_node when
    // no row matches (the selection then stays). Letters match in any case.
    node_id typed(const visible_tree& rows, const memory_outline& outline, node_id selected, char typed,
                  std::uint32_t time_ms);

private:
    std::string prefix_;  // upper-cased
    std::uint32_t last_ms_ = 0;
};

}  // namespace velkor::detail
