// A plain model of the outline builder and the tree search, for checking the
// real ones against it. Every step is done the obvious way: the chunk of each
// level is copied into a buffer of its own, closing tags are searched for
// again from every sibling and the nesting count walks the text offset by
// offset. Slow (quadratic) on purpose; only small documents go through it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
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

inline bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the quote at `quote` closes, or null when a '<' or the end comes
// first (the quote is then an ordinary character).
inline const char* quote_close(const char* quote) {
    for (const char* p = quote + 1; *p != '\0'; ++p) {
        if (*p == *quote) return p;
        if (*p == '<') return nullptr;
    }
    return nullptr;
}

// The tag at the start of source and its closing pattern, into two buffers of
// buffer_size bytes. `walked` receives the number of characters before the
// tag's '>' (or NUL). The name ends at white space; after it, a quoted value
// that closes before any '<' is walked whole, its '>' included. Two points
// are the builder's own choices (outline_builder.h), followed here: where the
// buffers are too small, the tag text keeps its first 510 characters and gets
// its '>', and the pattern takes its pieces ("</" or one character) while
// they fit in 510 characters, none after the first that does not, then its
// '>'; and a '<' after the name has ended leaves the finished pattern as it
// is.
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
        const char* close_quote = name_ended && (c == '"' || c == '\'') ? quote_close(source + i) : nullptr;
        if (close_quote != nullptr) {
            for (; source + i < close_quote; ++i)
                if (tag < room) tag_text[tag++] = source[i];
        }
        if (tag < room) tag_text[tag++] = source[i];
        if (name_ended) continue;
        if (c == '<') {
            append_close("</", 2);
        } else if (is_white(c)) {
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

// The first "/>" from `from` whose '>' is not before the end of the start
// tag that `walked` characters (and its '>') make at `tag`: a "/>" in a
// quoted value of the tag does not end the element.
inline const char* self_close_after(const char* tag, std::size_t walked, const char* from) {
    const char* found = std::strstr(from, "/>");
    while (found != nullptr && found + 1 < tag + walked) found = std::strstr(found + 1, "/>");
    return found;
}

// A start tag closes itself: it begins with '<' and a character other than
// '/', its walk reaches its '>' without a '<' after the first, and "/>" ends
// it.
inline bool closes_itself(const char* at) {
    if (at[0] != '<' || at[1] == '/' || at[1] == '\0') return false;
    char tag[buffer_size];
    char close[buffer_size];
    std::size_t walked = 0;
    split_tag(at, tag, close, walked);
    if (at[walked] != '>' || at[walked - 1] != '/') return false;
    return std::memchr(at + 1, '<', walked - 1) == nullptr;
}

inline bool ends_name_or_tag(char c) { return c == '>' || is_white(c); }

// A start tag (of an element) is at p: '<' and a character other than '/',
// '!' or '?'.
inline bool is_start_tag(const char* p) {
    return p[0] == '<' && p[1] != '\0' && p[1] != '/' && p[1] != '!' && p[1] != '?';
}

// The layout at p, not text: one white-space character, or a character
// reference to white space ("&#9;", "&#x20;", at most 8 digits); 0 for
// anything else.
inline std::size_t layout_at(const char* p) {
    if (is_white(*p)) return 1;
    if (p[0] != '&' || p[1] != '#') return 0;
    const bool hex = p[2] == 'x';
    const char* digits = p + (hex ? 3 : 2);
    const char* q = digits;
    while (q - digits < 8 && (std::isdigit(static_cast<unsigned char>(*q)) ||
                              (hex && std::isxdigit(static_cast<unsigned char>(*q)))))
        ++q;
    if (q == digits || *q != ';') return 0;
    const unsigned long value = std::strtoul(std::string(digits, q).c_str(), nullptr, hex ? 16 : 10);
    return value == 9 || value == 10 || value == 13 || value == 32 ? static_cast<std::size_t>(q + 1 - p) : 0;
}

inline const char* past_layout(const char* p) {
    while (std::size_t n = layout_at(p)) p += n;
    return p;
}

// An element's text as its leaf shows it: its content with the tags left out
// (each up to its '>' as split_tag walks it) and the CDATA sections' texts
// in, at most leaf_limit characters.
inline std::string element_text(const std::string& content) {
    std::string text;
    std::size_t i = 0;
    while (i < content.size() && text.size() < leaf_limit) {
        if (begins_with(content.c_str() + i, "<![CDATA[")) {
            const std::size_t close = std::min(content.find("]]>", i + 9), content.size());
            text += content.substr(i + 9, close - i - 9);
            i = close + 3;
        } else if (content[i] == '<') {
            char tag[buffer_size];
            char close[buffer_size];
            std::size_t walked = 0;
            split_tag(content.c_str() + i, tag, close, walked);
            i += walked + 1;
        } else {
            text += content[i++];
        }
    }
    return text.substr(0, leaf_limit);
}

// The text between two siblings as its leaf shows it: without the white
// space at its ends.
inline std::string between_text(const char* from, const char* to) {
    std::string text(from, to);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1).substr(0, buffer_size - 1);
}

// The nesting count from the element at pos, whose tag text and closing
// pattern are given: one more at every place where a tag like its own
// begins and does not close itself, one less at every closing pattern;
// where it is back at zero, or the end of the text. A tag like its own has
// the element's tag text as long as the pattern less one; when the last of
// those characters is white space or '>' (it follows the name), any white
// space or '>' may stand there.
inline const char* nesting_end(const char* pos, const char* tag, const char* close) {
    const std::size_t l = std::strlen(close);
    const bool any_end = std::strlen(tag) >= l - 1 && ends_name_or_tag(tag[l - 2]);
    long count = 0;
    const char* k = pos;
    for (; *k != '\0'; ++k) {
        const bool like_own = any_end ? std::strncmp(k, tag, l - 2) == 0 && ends_name_or_tag(k[l - 2])
                                      : std::strncmp(k, tag, l - 1) == 0;
        if (like_own && !closes_itself(k)) ++count;
        if (std::strncmp(k, close, l) == 0) --count;
        if (count == 0) break;
    }
    return k;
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

    bool real_close = true;
    const char* close_at = nullptr;  // the element's closing tag or "/>"
    std::string content;
    // A closing tag right after the start tag: the element is a leaf of its
    // start tag alone.
    bool empty_element = false;

    // The element at pos: its tag, and its content up to its closing tag by
    // the nesting count, or through the "/>" that ends it (its own, for a
    // tag that closes itself, which is given no closing tag). The position
    // moves past the tag as it stands in the text, its '>' included: the
    // tag text's length, except for a cut tag, where the builder chose to
    // go past all of it.
    auto element_at = [&](const char* pos) {
        split_tag(pos, tag, close, walked);
        content.clear();
        empty_element = false;
        if (close[0] == '\0') return;
        if (!closes_itself(pos) && std::strstr(pos, close) != nullptr) {
            real_close = true;
            close_at = nesting_end(pos, tag, close);  // the chunk's NUL when the count never came back
            const char* begin = pos + walked + 1;
            if (close_at > begin) content.assign(begin, close_at);  // a closing tag inside the tag: nothing
            empty_element = close_at == begin && *close_at != '\0';
        } else {
            std::strcpy(close, "/>");
            real_close = false;
            const char* found = self_close_after(pos, walked, pos);
            if (found != nullptr) {
                close_at = found;
                content.assign(pos, found + 2);
            }
        }
    };

    element_at(chunk);
    static constexpr char cdata[] = "<![CDATA[";
    while ((!content.empty() || empty_element) && !result.is_null()) {
        // Layout before a first child is not text.
        if (real_close && !empty_element && is_start_tag(past_layout(content.c_str())))
            content.erase(0, static_cast<std::size_t>(past_layout(content.c_str()) - content.c_str()));
        if (empty_element) {
            result = insert(s.sink, parent, tag, 1, false);
            expand(s, parent, d);
        } else if (content[0] == '<' && real_close && !begins_with(content.c_str(), cdata)) {
            result = insert(s.sink, parent, tag, 0, true);
            if (!result.is_null()) {
                expand(s, parent, d);
                build_node(s, result, content.c_str());
            }
        } else if (content[0] == '<' && !real_close) {
            result = insert(s.sink, parent, tag, 1, false);
            expand(s, parent, d);
        } else {
            // Text or a CDATA section first: the element's whole text.
            const std::string text = element_text(content);
            std::memcpy(s.leaf, text.c_str(), text.size() + 1);
            // Cut after 511 characters, to the line buffer, as the builder does.
            if (std::snprintf(line, sizeof line, "%s : %s", tag, s.leaf) < 0) line[0] = '\0';
            result = insert(s.sink, parent, line, 1, false);
            expand(s, parent, d);
        }
        if (result.is_null()) break;

        // The next sibling: a start tag right after the closing tag or the
        // "/>", or after layout there. Text there, other than layout, is a
        // leaf of its own, and after it only a start tag goes on.
        if (real_close && *close_at == '\0') break;  // the element runs to the end of the chunk
        const char* after = real_close ? close_at + std::strlen(close) : close_at + 2;
        bool only_start_tag = real_close;
        if (!(real_close && after[0] == '<' && after[1] != '/')) {
            if (is_start_tag(past_layout(after))) {
                after = past_layout(after);
            } else if (*past_layout(after) != '\0' && *past_layout(after) != '<') {
                const char* next_tag = std::strchr(after, '<');
                if (next_tag == nullptr) next_tag = after + std::strlen(after);
                result = insert(s.sink, parent, between_text(after, next_tag).c_str(), 1, false);
                expand(s, parent, d);
                if (result.is_null()) break;
                after = next_tag;
                only_start_tag = true;
            }
        }
        const char* pos = after;
        if (only_start_tag) {
            if (after[0] != '<' || after[1] == '/') break;
            while (pos[1] == '<') ++pos;
        }
        element_at(pos);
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

namespace outline_reference_detail {

// Passes every call on and keeps the first node inserted at the top level.
class recording_first final : public OutlineSink {
public:
    explicit recording_first(OutlineSink& sink) : sink_(sink) {}
    NodeHandle first;
    bool seen = false;

    void clear_all() override { sink_.clear_all(); }
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override {
        const NodeHandle node = sink_.insert_node(parent, text, image, selected_image, has_children);
        if (parent.is_null() && !seen) {
            seen = true;
            first = node;
        }
        return node;
    }
    void expand_node(NodeHandle node) override { sink_.expand_node(node); }
    void make_first_visible(NodeHandle node) override { sink_.make_first_visible(node); }

private:
    OutlineSink& sink_;
};

// Where the top-level item at `item` (a '<') ends, one past its last
// character; null when it has no end. `root` is set when the item is the
// root element's start instead.
inline const char* top_level_end(const char* item, bool& root) {
    root = false;
    if (begins_with(item, "<?")) {
        // To "?>" when no '<' comes before it, else to the first '>'.
        for (const char* p = item + 1; *p != '\0' && *p != '<'; ++p)
            if (begins_with(p, "?>")) return p + 2;
        const char* close = std::strchr(item, '>');
        return close ? close + 1 : nullptr;
    }
    if (begins_with(item, "<!--")) {
        const char* close = std::strstr(item, "-->");
        return close ? close + 3 : nullptr;
    }
    if (begins_with(item, "<!")) {
        for (const char* p = item + 2; *p != '\0'; ++p) {
            if (*p == '>') return p + 1;
            if ((*p == '"' || *p == '\'') && quote_close(p)) {
                p = quote_close(p);
            } else if (*p == '[') {
                // The internal subset ends at "]", white space, ">"; its
                // comments, instructions and literals are passed over.
                for (const char* q = p + 1; *q != '\0'; ++q) {
                    const char* skip = nullptr;
                    if (begins_with(q, "<!--"))
                        skip = std::strstr(q + 4, "-->") ? std::strstr(q + 4, "-->") + 2 : nullptr;
                    else if (begins_with(q, "<?"))
                        skip = std::strstr(q + 2, "?>") ? std::strstr(q + 2, "?>") + 1 : nullptr;
                    else if (*q == '"' || *q == '\'')
                        skip = std::strchr(q + 1, *q);
                    if (skip) {
                        q = skip;
                        continue;
                    }
                    if (*q == ']') {
                        const char* r = q + 1;
                        while (is_white(*r)) ++r;
                        if (*r == '>') return r + 1;
                    }
                }
                const char* close = std::strchr(p + 1, '>');
                return close ? close + 1 : nullptr;
            }
        }
        return nullptr;
    }
    root = true;
    return item;
}

}  // namespace outline_reference_detail

// Clears the sink and builds the outline of text; returns the document's
// first node.
inline NodeHandle reference_build_outline(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    namespace r = outline_reference_detail;
    std::string work(std::strlen(text) + 2, '\0');

    sink.clear_all();
    depth_limit = static_cast<std::int8_t>(depth_limit + 1);
    // A byte-order mark and white space before the first tag are passed
    // over; the first tag must follow.
    const char* at = text;
    while (r::begins_with(at, "\xEF\xBB\xBF") || r::is_white(*at)) at += r::is_white(*at) ? 1 : 3;
    if (*at != '<') return NodeHandle();

    // The top level before the root, as written: each item a node.
    NodeHandle first;
    bool inserted = false;
    const char* root = nullptr;
    for (const char* item = std::strchr(at, '<'); item != nullptr; item = std::strchr(item, '<')) {
        bool is_root = false;
        const char* end = r::top_level_end(item, is_root);
        if (is_root) root = item;
        // A comment that never closes is text up to the next tag.
        if (end == nullptr && r::begins_with(item, "<!--")) {
            ++item;
            continue;
        }
        if (is_root || end == nullptr) break;
        const std::string markup(item, std::min<std::size_t>(static_cast<std::size_t>(end - item), r::buffer_size - 1));
        const bool prolog = !inserted && !r::begins_with(item, "<!--");
        const NodeHandle node = r::insert(sink, NodeHandle(), markup.c_str(), prolog ? 0 : 1, prolog);
        if (prolog) sink.expand_node(node);
        if (!inserted) first = node;
        inserted = true;
        item = end;
    }

    if (root != nullptr) {
        const std::string stripped = r::strip_layout(root);
        const char* s = stripped.c_str();
        if (std::strchr(s, '>') != nullptr) {
            std::string pattern;
            for (std::size_t k = 0; k < r::root_scan && s[k] != '\0' && s[k] != '>' && !r::is_white(s[k]); ++k) {
                if (s[k] == '<')
                    pattern += "</";
                else
                    pattern += s[k];
            }
            pattern += '>';
            // The root's chunk: its tag alone when it closes itself; else to
            // its closing pattern, where the nesting count comes back to
            // zero, or to the pattern's first occurrence when it never does.
            char tag[r::buffer_size];
            char close[r::buffer_size];
            std::size_t walked = 0;
            r::split_tag(s, tag, close, walked);
            const char* root_end = nullptr;
            if (r::closes_itself(s)) {
                root_end = s + walked + 1;
            } else if (const char* first_close = std::strstr(s, pattern.c_str()); first_close != nullptr) {
                const char* counted = pattern == close ? r::nesting_end(s, tag, close) : first_close;
                root_end = (*counted != '\0' ? counted : first_close) + pattern.size();
            }
            if (root_end != nullptr) {
                const std::string chunk(s, root_end);
                int depth = 0;
                // The root is the first node when nothing stood before it.
                r::recording_first watch(sink);
                r::build_state state{inserted ? sink : watch, depth, work.data(), depth_limit};
                r::build_node(state, NodeHandle(), chunk.c_str());
                if (!inserted && watch.seen) {
                    first = watch.first;
                    inserted = true;
                }
            }
        }
    }
    if (inserted) sink.make_first_visible(first);
    return first;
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
