#include "viewer/outline_listing.h"

#include <string_view>

#include "platform/codepage.h"

namespace velkor {
namespace {

const char* escape_of(char c) {
    switch (c) {
    case '\\': return "\\\\";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    default: return nullptr;
    }
}

void append_escaped_utf8(std::string_view text, std::string& out) {
    std::size_t run = 0;  // start of the bytes not yet written
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char* escape = i < text.size() ? escape_of(text[i]) : "";
        if (escape == nullptr) continue;
        out += platform::ansi_to_utf8(text.substr(run, i - run));
        out += escape;
        run = i + 1;
    }
}

}  // namespace

void append_outline_line(const memory_outline& outline, std::size_t index, listing_form form, std::string& out) {
    const memory_outline::node& n = outline.at(index);
    if (form == listing_form::tsv) {
        out += std::to_string(n.depth);
        out += '\t';
        out += std::to_string(n.image);
        out += n.has_children ? "\t1" : "\t0";
        out += n.expanded ? "\t1\t" : "\t0\t";
    } else {
        out.append(2 * static_cast<std::size_t>(n.depth), ' ');
    }
    append_escaped_utf8(outline.text(index), out);
    out += '\n';
}

std::string outline_listing(const memory_outline& outline, listing_form form) {
    std::string all;
    for (std::size_t i = 0; i < outline.size(); ++i) append_outline_line(outline, i, form, all);
    return all;
}

}  // namespace velkor
