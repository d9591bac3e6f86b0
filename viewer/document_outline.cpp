#include "viewer/document_outline.h"

#include <string>

#include "text/hun_case.h"
#include "viewer/element_walk.h"
#include "viewer/layout_strip.h"
#include "viewer/parallel_chunks.h"
#include "viewer/prolog_scan.h"

namespace velkor::detail {
namespace {

constexpr std::size_t root_name_scan = 128;  // characters of the root's name in its pattern

// The root's closing pattern: at most 128 characters of its name, up to
// white space or '>'.
std::string root_pattern(std::string_view s) {
    std::string pattern;
    for (std::size_t k = 0; k < root_name_scan && k < s.size(); ++k) {
        const char c = s[k];
        if (c == '>' || ends_name(c)) break;
        if (c == '<')
            pattern += "</";
        else
            pattern += c;
    }
    pattern += '>';
    return pattern;
}

// One top-level node before the root: its whole markup, cut as every node
// line is. The document's first tag, when it is a declaration, a processing
// instruction or a DOCTYPE, is the prolog node (a folder, expanded); every
// later one and every comment is a leaf.
NodeHandle insert_prolog_item(OutlineSink& sink, std::string_view markup, bool as_prolog) {
    std::string line(markup.substr(0, line_limit));
    trim_spaces(line.data());
    const int image = as_prolog ? image_folder : image_item;
    const NodeHandle node = sink.insert_node(NodeHandle(), line.c_str(), image, image, as_prolog);
    if (as_prolog) sink.expand_node(node);
    return node;
}

}  // namespace

NodeHandle build_document(OutlineSink& sink, std::string_view text, char* buffer, bool in_place,
                          std::int8_t depth_limit, bool use_index) {
    sink.clear_all();
    depth_limit = static_cast<std::int8_t>(depth_limit + 1);

    const std::size_t start = document_start(text);
    if (start >= text.size() || text[start] != '<') return NodeHandle();

    NodeHandle first;
    bool inserted = false;
    std::size_t pos = start;
    prolog_scanner scan(text);
    prolog_item item = scan.next(pos);
    for (; item.kind != prolog_item_kind::none && item.kind != prolog_item_kind::root; item = scan.next(pos)) {
        const bool as_prolog = !inserted && item.kind != prolog_item_kind::comment;
        const NodeHandle node = insert_prolog_item(sink, text.substr(item.begin, item.end - item.begin), as_prolog);
        if (!inserted) first = node;
        inserted = true;
        pos = item.end;
    }

    if (item.kind == prolog_item_kind::root) {
        char* const stripped = in_place ? buffer + item.begin : buffer;
        const std::size_t rest = text.size() - item.begin;
        const std::size_t length = in_place ? strip_layout_in_place(stripped, rest, chunk_count(rest))
                                            : strip_layout(text.data() + item.begin, stripped);
        const std::string_view s(stripped, length);
        if (s.find('>') != std::string_view::npos) {
            const std::string pattern = root_pattern(s);
            char leaf[leaf_text_limit + 1];
            int depth = 0;
            element_walk walk(sink, s, leaf, depth_limit, depth, use_index);
            if (in_place) walk.discard_behind(stripped);
            const std::size_t root_end = walk.root_end(pattern);
            if (root_end != std::string_view::npos) {
                walk.run(0, root_end, NodeHandle());
                if (!inserted && walk.top_inserted()) {
                    first = walk.first_top();
                    inserted = true;
                }
            }
        }
    }
    if (inserted) sink.make_first_visible(first);
    return first;
}

}  // namespace velkor::detail
