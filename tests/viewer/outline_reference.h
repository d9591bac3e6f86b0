// A plain model of the outline builder and the tree search, for checking the
// real ones against it. Every step is done the obvious way: the chunk of each
// level is copied into a buffer of its own, closing tags are searched for
// again from every sibling and the nesting count walks the text offset by
// offset. Slow (quadratic) on purpose; only small documents go through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "viewer/outline_sink.h"

namespace velkor::test {

namespace outline_reference_detail {

constexpr std::size_t buffer_size = 512;  // tag text, closing pattern, node line
constexpr std::size_t leaf_limit = 256;   // characters of an element's text in its leaf
constexpr std::size_t root_scan = 128;    // characters of the root's name in its pattern

// The result of a level when nothing failed: any non-null handle.
inline NodeHandle nothing_failed() { return NodeHandle(~std::uintptr_t{0}); }

inline bool begins_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Leading and trailing 0x20 off, nothing else.
inline std::string trimmed(const char* text) {
    std::string t = text;
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = t.find_last_not_of(' ');
    return t.substr(first, last - first + 1);
}

inline NodeHandle insert(OutlineSink& sink, NodeHandle parent, const char* text, int image, bool has_children) {
    const std::string line = trimmed(text);
    return sink.insert_node(parent, line.c_str(), image, image, has_children);
}

// Layout and comments out: '>' followed by CR, LF or TAB turns drop mode on,
// a '<' turns it off, a comment is skipped and the character after its "-->"
// is taken without a look at what it is.
inline std::string strip_layout(const char* in) {
    std::string out(std::strlen(in) + 2, '\0');
    std::size_t o = 0;
    bool drop_mode = false;
    std::size_t i = 0;
    while (in[i] != '\0') {
        if (in[i] == '>' && (in[i + 1] == '\r' || in[i + 1] == '\n' || in[i + 1] == '\t')) {
            out[o++] = '>';
            ++i;
            drop_mode = true;
        } else if (begins_with(in + i, "<!--")) {
            const char* end = std::strstr(in + i, "-->");
            if (end != nullptr) {
                i = static_cast<std::size_t>(end - in) + 3;
                if (in[i] == '\0') break;
            }
        } else if (in[i] == '<') {
            drop_mode = false;
        }
        const char c = in[i];
        const bool layout = c == '\r' || c == '\n' || c == ' ' || c == '\t';
        if (!(drop_mode && layout)) out[o++] = c;
        ++i;
    }
    out.resize(o);
    return out;
}

// The tag at the start of source and its closing pattern, into two buffers of
// buffer_size bytes. `walked` receives the number of characters before the
// tag's '>' (or NUL). Two points are the builder's own choices
// (outline_builder.h), followed here: where the buffers are too small, the
// tag text keeps its first 510 characters and gets its '>', and the pattern
// takes its pieces ("</" or one character) while they fit in 510 characters,
// none after the first that does not, then its '>'; and a '<' after the name
// has ended leaves the finished pattern as it is.
inline void split_tag(const char* source, char* tag_text, char* closing_pattern, std::size_t& walked) {
    std::size_t tag = 0;
    std::size_t close = 0;
    tag_text[0] = closing_pattern[0] = '\0';
    walked = 0;
    if (static_cast<unsigned char>(source[0]) >= 0x7F) return;
    const std::size_t room = buffer_size - 2;
    bool name_ended = false;
    bool close_full = false;
    auto append_close = [&](const char* piece, std::size_t n) {
        if (close_full || close + n > room) {
            close_full = true;
            return;
        }
        std::memcpy(closing_pattern + close, piece, n);
        close += n;
    };
    std::size_t i = 0;
    for (; source[i] != '\0' && source[i] != '>'; ++i) {
        const char c = source[i];
        if (tag < room) tag_text[tag++] = c;
        if (name_ended) continue;
        if (c == '<') {
            append_close("</", 2);
        } else if (c == ' ' || c == '\t') {
            if (close > 0) closing_pattern[close++] = '>';
            name_ended = true;
        } else {
            append_close(&c, 1);
        }
    }
    if (i > 0) tag_text[tag++] = '>';
    if (!name_ended && close > 0) closing_pattern[close++] = '>';
    tag_text[tag] = '\0';
    closing_pattern[close] = '\0';
    walked = i;
}

struct build_state {
    OutlineSink& sink;
    int& depth;
    char* leaf;
    std::int8_t depth_limit;
};

inline void expand(build_state& s, NodeHandle parent, int d) {
    if (s.depth_limit >= d) s.sink.expand_node(parent);
}

// The element at the start of the chunk and its following siblings, under
// parent. The chunk is a NUL-terminated copy owned by the caller.
inline NodeHandle build_node(build_state& s, NodeHandle parent, const char* chunk) {
    const int d = ++s.depth;
    NodeHandle result = nothing_failed();
    char tag[buffer_size];
    char close[buffer_size];
    char line[buffer_size];
    std::size_t walked = 0;

    // The position moves past the tag as it stands in the text, its '>'
    // included: the tag text's length, except for a cut tag, where the
    // builder chose to go past all of it.
    split_tag(chunk, tag, close, walked);
    bool real_close = true;
    const char* close_at = nullptr;  // the element's closing tag or "/>"
    std::string content;
    const char* found = close[0] != '\0' ? std::strstr(chunk, close) : nullptr;
    if (found != nullptr) {
        const char* begin = chunk + walked + 1;
        close_at = found;
        if (found > begin) content.assign(begin, found);  // a closing tag inside the tag: nothing
    } else if (close[0] != '\0') {
        std::strcpy(close, "/>");
        real_close = false;
        found = std::strstr(chunk, "/>");
        if (found != nullptr) {
            close_at = found;
            content.assign(chunk, found + 2);
        }
    }

    while (!content.empty() && !result.is_null()) {
        if (content[0] == '<' && real_close) {
            result = insert(s.sink, parent, tag, 0, true);
            if (!result.is_null()) {
                expand(s, parent, d);
                build_node(s, result, content.c_str());
            }
        } else if (content[0] == '<') {
            result = insert(s.sink, parent, tag, 1, false);
            expand(s, parent, d);
        } else {
            std::size_t n = 0;
            while (n < leaf_limit && content[n] != '\0' && content[n] != '<') {
                s.leaf[n] = content[n];
                ++n;
            }
            s.leaf[n] = '\0';
            // Cut after 511 characters, to the line buffer, as the builder does.
            if (std::snprintf(line, sizeof line, "%s : %s", tag, s.leaf) < 0) line[0] = '\0';
            result = insert(s.sink, parent, line, 1, false);
            expand(s, parent, d);
        }
        if (result.is_null()) break;

        // The next sibling.
        const char* pos;
        if (real_close) {
            // An element whose nesting count never came back to zero runs to
            // the end of the chunk: nothing follows it.
            if (*close_at == '\0') break;
            const char* after = close_at + std::strlen(close);
            if (after[0] == '<' && after[1] != '/') {
                pos = after;
                while (pos[1] == '<') ++pos;
            } else {
                pos = after - 1;
            }
        } else {
            pos = close_at + 2;
        }

        split_tag(pos, tag, close, walked);
        content.clear();
        if (close[0] == '\0') continue;

        if (std::strstr(pos, close) != nullptr) {
            real_close = true;
            const std::size_t l = std::strlen(close);
            long count = 0;
            const char* k = pos;
            for (; *k != '\0'; ++k) {
                if (std::strncmp(k, tag, l - 1) == 0) ++count;
                if (std::strncmp(k, close, l) == 0) --count;
                if (count == 0) break;
            }
            close_at = k;  // the end of the element, or the chunk's NUL
            const char* begin = pos + walked + 1;
            if (close_at > begin) content.assign(begin, close_at);
        } else {
            std::strcpy(close, "/>");
            real_close = false;
            found = std::strstr(pos, "/>");
            if (found != nullptr) {
                close_at = found;
                content.assign(pos, found + 2);
            }
        }
    }
    --s.depth;
    return result;
}

}  // namespace outline_reference_detail

// One level on its own, as the builder's build_node takes it: the element at
// the start of the NUL-terminated chunk and its following siblings.
inline NodeHandle reference_build_node(OutlineSink& sink, NodeHandle parent, int& depth, const char* chunk,
                                       char* leaf_buffer, std::int8_t depth_limit) {
    outline_reference_detail::build_state state{sink, depth, leaf_buffer, depth_limit};
    return outline_reference_detail::build_node(state, parent, chunk);
}

// Clears the sink and builds the outline of text; returns the prolog node.
inline NodeHandle reference_build_outline(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    namespace r = outline_reference_detail;
    const std::string stripped = r::strip_layout(text);
    const char* s = stripped.c_str();
    std::string work(std::strlen(text) + 2, '\0');

    sink.clear_all();
    depth_limit = static_cast<std::int8_t>(depth_limit + 1);
    const char* prolog_end = std::strchr(s, '>');
    if (prolog_end == nullptr) return NodeHandle();
    const std::string prolog_tag(s, prolog_end + 1);
    if (!r::begins_with(prolog_tag.c_str(), "<?") && !r::begins_with(prolog_tag.c_str(), "<!")) return NodeHandle();
    const NodeHandle prolog = r::insert(sink, NodeHandle(), prolog_tag.c_str(), 0, true);
    sink.expand_node(prolog);

    const char* root = prolog_end + 1;
    while (*root != '\0' && *root != '<') ++root;
    if (std::strchr(root, '>') != nullptr) {
        std::string pattern;
        for (std::size_t k = 0; k < r::root_scan && root[k] != '\0' && root[k] != ' ' && root[k] != '>'; ++k) {
            if (root[k] == '<')
                pattern += "</";
            else
                pattern += root[k];
        }
        pattern += '>';
        const char* root_close = std::strstr(root, pattern.c_str());
        if (root_close != nullptr) {
            const std::string chunk(root, root_close + pattern.size());
            int depth = 0;
            r::build_state state{sink, depth, work.data(), depth_limit};
            r::build_node(state, NodeHandle(), chunk.c_str());
        }
    }
    sink.make_first_visible(prolog);
    return prolog;
}

// The first node from node on, in pre-order over node's subtree and then each
// following sibling with its subtree, whose first 249 characters upper-cased
// contain pattern.
inline NodeHandle reference_search_nodes(const OutlineView& view, NodeHandle node, const char* pattern) {
    NodeHandle result;
    while (!node.is_null() && result.is_null()) {
        char text[256];
        text[0] = '\0';
        view.node_text(node, text, 250);
        platform::ansi_upper(text);
        if (std::strstr(text, pattern) != nullptr)
            result = node;
        else
            result = reference_search_nodes(view, view.first_child(node), pattern);
        node = view.next_sibling(node);
    }
    return result;
}

}  // namespace velkor::test
