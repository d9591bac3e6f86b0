// A node's place in the document as a path of element names, for copying:
// "/számlák/számla/vevő" for the node <vevő> inside <számla> inside the root
// <számlák>.
#pragma once
#include <string>
#include <string_view>

#include "viewer/outline_sink.h"

namespace velkor {

// The name in a node's text: what follows its '<' up to a space, TAB, line
// break, '>' or "/>" ("?xml" for the declaration, "!--" for a comment).
std::string_view element_name(std::string_view node_text);

// The names of the node and its ancestors from the top level, each after a
// '/'; "" for the null handle. Texts are Windows-1250.
std::string element_path(const OutlineView& view, NodeHandle node);

}  // namespace velkor
