#include "viewer/outline_listing.h"

#include "platform/codepage.h"

namespace velkor {
namespace {

// One line per node: the characters that would break a line or a field are
// written as escapes (before the conversion, as they are ASCII).
std::string escaped_utf8(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += c;
        }
    }
    return platform::ansi_to_utf8(escaped);
}

}  // namespace

std::string outline_tsv_line(const memory_outline& outline, std::size_t index) {
    const memory_outline::node& n = outline.at(index);
    std::string line = std::to_string(n.depth);
    line += '\t';
    line += std::to_string(n.image);
    line += n.has_children ? "\t1" : "\t0";
    line += n.expanded ? "\t1\t" : "\t0\t";
    line += escaped_utf8(outline.text(index));
    line += '\n';
    return line;
}

std::string outline_tree_line(const memory_outline& outline, std::size_t index) {
    std::string line(2 * static_cast<std::size_t>(outline.at(index).depth), ' ');
    line += escaped_utf8(outline.text(index));
    line += '\n';
    return line;
}

std::string outline_tsv(const memory_outline& outline) {
    std::string all;
    for (std::size_t i = 0; i < outline.size(); ++i) all += outline_tsv_line(outline, i);
    return all;
}

}  // namespace velkor
