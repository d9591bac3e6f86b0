#include "viewer/outline_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "text/hun_case.h"
#include "viewer/layout_strip.h"
#include "viewer/parallel_chunks.h"
#include "viewer/prolog_scan.h"
#include "viewer/tag_index.h"
#include "viewer/unindexed_outline.h"

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t tag_limit = outline_buffer_size - 2;   // characters of a tag before its '>'
constexpr std::size_t line_limit = outline_buffer_size - 1;  // characters of a node line
constexpr std::size_t root_name_scan = 128;                  // characters of the root's name in its pattern
static_assert(tag_index::longest_key == outline_buffer_size - 1, "every pattern of the buffers can be looked up");

const NodeHandle nothing_failed(std::numeric_limits<std::uintptr_t>::max());

// White space after a tag's name ends it: the closing tag of `<a\n b="1">`
// is `</a>`.
bool ends_name(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_quote(char c) { return c == '"' || c == '\''; }
bool is_white(char c) { return ends_name(c); }
bool ends_name_or_tag(char c) { return c == '>' || ends_name(c); }

// ---------------------------------------------------------------------------
// One tag and the pattern of its closing tag.

struct tag_split {
    char tag[outline_buffer_size];
    char close[outline_buffer_size];
    std::size_t tag_length = 0;
    std::size_t close_length = 0;
    // Characters of the text that the tag text stands for, its '>' included.
    std::size_t source_length = 0;
    // "<name" with the space, TAB or '>' after it, and the pattern "</name>":
    // both are keys of the tag index (a name without '<', nothing cut).
    bool regular = false;
    std::size_t start_key_length = 0;
};

// The characters that stop the walk over a start tag's attributes.
constexpr auto attribute_stops = [] {
    std::array<bool, 256> stops{};
    stops['>'] = stops['"'] = stops['\''] = true;
    return stops;
}();

// The common tag at once: '<', a name of no '<' that fits the buffers, then
// white space or '>'. False (and nothing done) for any other; split_at's
// walk then takes it character by character, to the same result.
bool split_ordinary(const char* text, std::size_t pos, std::size_t end, tag_split& out) {
    std::size_t i = pos + 1;
    while (i < end && text[i] != '>' && !ends_name(text[i])) {
        if (text[i] == '<') return false;
        ++i;
    }
    const std::size_t name = i - pos - 1;
    if (i >= end || name + 2 > tag_limit) return false;
    // The attributes: a quote opens a value that a '>' does not end, when
    // its closing quote comes before any '<' (see split_at).
    const std::string_view bounded(text, end);
    std::size_t unquoted_until[2] = {0, 0};
    while (i < end && text[i] != '>') {
        if (!attribute_stops[static_cast<unsigned char>(text[i])]) {
            ++i;
            continue;
        }
        const char quote = text[i];
        if (i >= unquoted_until[quote == '\'']) {
            const std::size_t close = closing_quote(bounded, i);
            if (close != npos) {
                i = close + 1;
                continue;
            }
            const std::size_t stop = bounded.find('<', i);
            unquoted_until[quote == '\''] = stop == npos ? end : stop;
        }
        ++i;
    }
    const std::size_t walked = i - pos;
    out.tag_length = std::min(walked, tag_limit);
    std::memcpy(out.tag, text + pos, out.tag_length);
    out.tag[out.tag_length++] = '>';
    out.tag[out.tag_length] = '\0';
    out.close[0] = '<';
    out.close[1] = '/';
    std::memcpy(out.close + 2, text + pos + 1, name);
    out.close[name + 2] = '>';
    out.close[name + 3] = '\0';
    out.close_length = name + 3;
    out.source_length = walked + 1;
    out.regular = i < end;
    out.start_key_length = out.regular ? out.close_length - 1 : 0;
    return true;
}

// The tag at pos of a text that ends at end (its NUL or the end of a chunk).
void split_at(const char* text, std::size_t pos, std::size_t end, tag_split& out) {
    out.tag_length = out.close_length = out.source_length = out.start_key_length = 0;
    out.regular = false;
    out.tag[0] = out.close[0] = '\0';
    if (pos >= end || static_cast<unsigned char>(text[pos]) >= 0x7F) return;
    if (text[pos] == '<' && split_ordinary(text, pos, end, out)) return;

    bool name_ended = false;
    bool close_cut = false;
    bool name_has_lt = false;
    auto append_close = [&](const char* part, std::size_t n) {
        // The pattern's own '>' must still fit behind the name.
        if (close_cut || out.close_length + n > tag_limit) {
            close_cut = true;
            return;
        }
        std::memcpy(out.close + out.close_length, part, n);
        out.close_length += n;
    };

    // A quote after the name opens a quoted value that a '>' does not end,
    // when its closing quote comes before any '<'. Past a quote of a kind
    // that found none, the others of that kind up to there are ordinary.
    const std::string_view bounded(text, end);
    std::size_t unquoted_until[2] = {0, 0};
    std::size_t i = pos;
    for (; i < end && text[i] != '>'; ++i) {
        const char c = text[i];
        if (name_ended && is_quote(c) && i >= unquoted_until[c == '\'']) {
            const std::size_t close = closing_quote(bounded, i);
            if (close != npos) {
                for (; i < close; ++i)
                    if (out.tag_length < tag_limit) out.tag[out.tag_length++] = text[i];
            } else {
                const std::size_t stop = bounded.find('<', i);
                unquoted_until[c == '\''] = stop == npos ? end : stop;
            }
        }
        if (out.tag_length < tag_limit) out.tag[out.tag_length++] = text[i];
        // After the name the pattern is complete; a '<' in an attribute
        // value does not change it.
        if (name_ended) continue;
        if (c == '<') {
            if (i > pos) name_has_lt = true;
            append_close("</", 2);
        } else if (ends_name(c)) {
            if (out.close_length > 0) out.close[out.close_length++] = '>';
            name_ended = true;
        } else {
            append_close(&c, 1);
        }
    }
    const std::size_t walked = i - pos;
    if (walked > 0) out.tag[out.tag_length++] = '>';
    if (!name_ended && out.close_length > 0) out.close[out.close_length++] = '>';
    out.tag[out.tag_length] = '\0';
    out.close[out.close_length] = '\0';
    out.source_length = walked + 1;

    if (text[pos] == '<' && i < end && !name_has_lt && !close_cut && out.close_length >= 3) {
        out.regular = true;
        out.start_key_length = out.close_length - 1;  // '<', the name, the character after it
    }
}

// The first occurrence of one pattern in [from, end), remembered. The
// builder asks with positions that never go back, so a pattern that is
// missing from a chunk is searched for once, not once per sibling.
class remembered_search {
public:
    std::size_t find(std::string_view text, std::string_view pattern, std::size_t from, std::size_t end) {
        if (valid_ && pattern == pattern_ && from_ <= from) {
            if (found_ != npos && found_ >= from) return found_ + pattern.size() <= end ? found_ : npos;
            if (found_ == npos && end <= end_) return npos;
        }
        pattern_.assign(pattern);
        from_ = from;
        end_ = end;
        found_ = text.substr(0, end).find(pattern, from);
        valid_ = true;
        return found_;
    }

private:
    std::string pattern_;
    std::size_t from_ = 0;
    std::size_t end_ = 0;
    std::size_t found_ = npos;
    bool valid_ = false;
};

// ---------------------------------------------------------------------------
// The element walk. A level is one build_node call: the element at the start
// of a chunk and its following siblings. Levels are kept on a stack of our
// own, so a deeply nested document cannot exhaust the machine stack; every
// chunk is a view into the one stripped text.

class node_builder {
public:
    node_builder(OutlineSink& sink, std::string_view text, char* leaf, std::int8_t depth_limit, int& depth,
                 bool use_index)
        : sink_(sink), text_(text), leaf_(leaf), depth_limit_(depth_limit), depth_(depth) {
        if (use_index && text.size() < tag_index::none) {
            try {
                index_.build(text.data(), text.size());
                indexed_ = true;
            } catch (const std::bad_alloc&) {
                index_ = tag_index();  // the plain searches give the same results
            }
        }
    }

    // Lets the walk give the text's pages back to the system behind it: it
    // never reads before the element it has reached. `text` is the text's
    // own (writable) start.
    void discard_behind(char* text) { discardable_ = text; }

    // Where the chunk of the root element, at the text's start, ends: after
    // its own "/>" when its tag closes itself; else after its closing
    // `pattern`, found by the nesting count, or at the pattern's first
    // occurrence when the count never comes back to zero. npos without it.
    std::size_t root_end(std::string_view pattern) {
        split_at(text_.data(), 0, text_.size(), split_);
        if (tag_index::self_closing(text_, 0)) return split_.source_length;
        const std::size_t first = find_first(pattern);
        if (first == npos) return npos;
        // A pattern of a cut name is not the tag's own: nothing to count.
        if (pattern != std::string_view(split_.close, split_.close_length)) return first + pattern.size();
        const std::size_t matched = nested_end(0, text_.size());
        return (matched != npos && matched < text_.size() ? matched : first) + pattern.size();
    }

    // The first node inserted at the top level (null when its insertion
    // failed), and whether there was one.
    NodeHandle first_top() const { return first_top_; }
    bool top_inserted() const { return top_inserted_; }

    NodeHandle run(std::size_t begin, std::size_t end, NodeHandle parent) {
        NodeHandle result = nothing_failed;
        levels_.clear();
        open_level(parent, begin, end);
        while (!levels_.empty()) {
            level& current = levels_.back();
            if (current.child_running) {
                current.child_running = false;
                next_sibling(current);
                continue;
            }
            if ((current.content_begin >= current.content_end && !current.empty_element) || current.result.is_null()) {
                --depth_;
                result = current.result;
                levels_.pop_back();
                continue;
            }
            insert_element(current);
        }
        return result;
    }

private:
    struct level {
        NodeHandle parent;
        std::size_t end;          // the end of the chunk
        NodeHandle result;
        int depth;
        bool real_close;          // the element ends in a closing tag, not "/>"
        bool child_running;
        std::size_t close_at;     // the closing tag or "/>"
        std::size_t close_length;
        std::size_t content_begin;
        std::size_t content_end;
        // A closing tag right after the start tag: `<e></e>` is a leaf.
        bool empty_element;
    };

    // The walk has reached an element at pos.
    void reached(std::size_t pos) {
        constexpr std::size_t discard_step = std::size_t{16} << 20;
        if (discardable_ == nullptr || pos < discarded_ + discard_step) return;
        platform::discard_memory(discardable_ + discarded_, pos - discarded_);
        discarded_ = pos;
    }

    void open_level(NodeHandle parent, std::size_t begin, std::size_t end) {
        reached(begin);
        level& current = levels_.emplace_back();
        current.parent = parent;
        current.end = end;
        current.result = nothing_failed;
        current.depth = ++depth_;
        split_at(text_.data(), begin, end, split_);
        find_element(current, begin);
    }

    // The content of the element whose tag split_ holds, at pos: up to its
    // closing tag, found by the nesting count, or through its "/>". A tag
    // that closes itself opens nothing: no closing tag is looked for.
    void find_element(level& current, std::size_t pos) {
        if (split_.close_length == 0) {
            clear_content(current);
            return;
        }
        const std::size_t element_end = closes_itself(pos, current.end) ? npos : nested_end(pos, current.end);
        if (element_end != npos) {
            set_content(current, true, element_end, split_.close_length, pos + split_.source_length, element_end);
            // One whose count never came back to zero runs to the chunk's end.
            if (element_end == current.end) current.empty_element = false;
        } else {
            find_self_closed(current, pos);
        }
    }

    void insert_element(level& current) {
        // White space before a first child is layout: the element's content
        // is its children. Before text it is the text's.
        if (current.real_close && !current.empty_element && is_white(text_[current.content_begin])) {
            const std::size_t child = skip_white(current.content_begin, current.content_end);
            if (starts_start_tag(child, current.content_end)) current.content_begin = child;
        }
        const char first = current.empty_element ? '\0' : text_[current.content_begin];
        NodeHandle node;
        if (current.empty_element) {
            node = insert_tag(current.parent, image_item, false);
        } else if (first == '<' && current.real_close && starts_cdata(current)) {
            node = insert_cdata_leaf(current);
        } else if (first == '<' && current.real_close) {
            node = insert_tag(current.parent, image_folder, true);
            current.result = node;
            if (node.is_null()) return;
            expand(current);
            current.child_running = true;
            const std::size_t begin = current.content_begin;
            const std::size_t end = current.content_end;
            open_level(node, begin, end);  // `current` is not valid from here on
            return;
        } else if (first == '<') {
            node = insert_tag(current.parent, image_item, false);
        } else {
            std::size_t n = 0;
            const std::size_t limit = std::min<std::size_t>(current.content_end - current.content_begin, leaf_text_limit);
            while (n < limit && text_[current.content_begin + n] != '<') {
                leaf_[n] = text_[current.content_begin + n];
                ++n;
            }
            leaf_[n] = '\0';
            node = insert_leaf(current.parent, n);
        }
        current.result = node;
        expand(current);
        if (!node.is_null()) next_sibling(current);
    }

    // The sibling after the element that just ended, if one starts there:
    // right after its closing tag or "/>", or after white space there.
    void next_sibling(level& current) {
        std::size_t pos = current.close_at + current.close_length;
        const bool right_after = current.real_close && pos < current.end && text_[pos] == '<' &&
                                 !(pos + 1 < current.end && text_[pos + 1] == '/');
        if (!right_after && pos < current.end && is_white(text_[pos])) {
            const std::size_t next = skip_white(pos, current.end);
            if (starts_start_tag(next, current.end)) pos = next;
        }
        if (current.real_close) {
            // Only a start tag goes on; a run of '<' goes on at its last one.
            if (pos >= current.end || text_[pos] != '<' || (pos + 1 < current.end && text_[pos + 1] == '/')) {
                clear_content(current);
                return;
            }
            while (pos + 1 < current.end && text_[pos + 1] == '<') ++pos;
        }
        reached(pos);
        split_at(text_.data(), pos, current.end, split_);
        find_element(current, pos);
    }

    // The tag that split_ holds at pos closes itself. Only one whose walk
    // ended in "/>" can: any other '>' or a '<' before it says no.
    bool closes_itself(std::size_t pos, std::size_t end) const {
        const std::size_t gt = pos + split_.source_length - 1;
        return split_.source_length >= 3 && gt < end && text_[gt] == '>' && text_[gt - 1] == '/' &&
               tag_index::self_closing(text_, pos);
    }

    std::size_t skip_white(std::size_t pos, std::size_t end) const {
        while (pos < end && is_white(text_[pos])) ++pos;
        return pos;
    }

    // A start tag begins at pos: '<' and a byte other than '/', '!' or '?'
    // (a closing tag, or a comment, CDATA section or instruction, which are
    // no element).
    bool starts_start_tag(std::size_t pos, std::size_t end) const {
        if (pos + 1 >= end || text_[pos] != '<') return false;
        const char second = text_[pos + 1];
        return second != '/' && second != '!' && second != '?';
    }

    // The "/>" that ends the element at pos, its own or a later one. A "/>"
    // in a quoted value of its start tag is not it.
    void find_self_closed(level& current, std::size_t pos) {
        const std::size_t slash = slash_search_.find(text_, "/>", pos + split_.source_length - 2, current.end);
        if (slash != npos)
            set_content(current, false, slash, 2, pos, slash + 2);
        else
            clear_content(current);
    }

    static void set_content(level& current, bool real_close, std::size_t close_at, std::size_t close_length,
                            std::size_t begin, std::size_t end) {
        current.real_close = real_close;
        current.close_at = close_at;
        current.close_length = close_length;
        current.content_begin = begin;
        current.content_end = std::max(begin, end);  // a closing tag inside the tag leaves no content
        current.empty_element = real_close && close_at == begin;
    }

    static void clear_content(level& current) {
        current.content_begin = current.content_end = 0;
        current.empty_element = false;
    }

    // The first occurrence of a pattern in the text.
    std::size_t find_first(std::string_view pattern) {
        if (!indexed_ || !tag_index::is_key(pattern)) return text_.find(pattern);
        const std::uint32_t id = index_.find(pattern.data(), pattern.size());
        const std::uint32_t at = id == tag_index::none ? tag_index::none : index_.first_from(id, 0);
        return at == tag_index::none ? npos : at;
    }

    // The first occurrence of the split's closing pattern from pos inside
    // the chunk ending at end (a regular tag's is looked up in nested_end).
    std::size_t find_close(std::size_t pos, std::size_t end) {
        const std::size_t length = split_.close_length;
        const std::string_view pattern(split_.close, length);
        // A pattern ends in a closing-tag key after its last "</" ("x</b/>"
        // after "<b/>x<b/>" ends in "</b/>"): its occurrences are those of
        // the key with the rest of the pattern right before them.
        const std::size_t key_at = pattern.rfind("</");
        if (!indexed_ || key_at == npos || !index_.is_key(pattern.substr(key_at)))
            return close_search_.find(text_, pattern, pos, end);
        const std::uint32_t id = index_.find(split_.close + key_at, length - key_at);
        if (id == tag_index::none) return npos;
        for (std::uint32_t at = index_.first_from(id, pos + key_at); at != tag_index::none && at + length - key_at <= end;
             at = index_.next_after(id, at)) {
            if (std::memcmp(text_.data() + at - key_at, split_.close, key_at) == 0) return at - key_at;
        }
        return npos;
    }

    // Where the element at pos ends, npos when its closing pattern does not
    // occur in the chunk: walking from pos, one more for every start of a
    // tag like its own that does not close itself, one less for every
    // closing pattern; the end is where the count is back at zero, or the
    // chunk's end. A tag like its own begins with its tag text as long as
    // the pattern less one: '<', the name and the character after it, which
    // may be any white space or '>' when its own is one of them.
    std::size_t nested_end(std::size_t pos, std::size_t end) {
        const std::size_t length = split_.close_length;
        if (indexed_ && split_.regular) {
            // The tag's own start key, and from it the closing key: one
            // lookup for the element.
            const std::uint32_t start_id = index_.find(split_.tag, split_.start_key_length);
            const std::uint32_t close_id = start_id == tag_index::none ? tag_index::none : index_.closing_of(start_id);
            if (close_id == tag_index::none) return npos;
            const std::uint32_t match = index_.matching_close(start_id, pos);
            if (match != tag_index::none && match + length <= end) return match;
            const std::uint32_t first = index_.first_from(close_id, pos);
            return first != tag_index::none && first + length <= end ? end : npos;
        }
        if (find_close(pos, end) == npos) return npos;
        // A tag text shorter than the pattern less one matches only where the
        // chunk ends right after it (the comparison meets both NULs).
        const std::size_t start_length = std::min(length - 1, split_.tag_length);
        const bool short_tag = start_length < length - 1;
        const bool any_name_end = !short_tag && ends_name_or_tag(split_.tag[start_length - 1]);
        const std::size_t compared = any_name_end ? start_length - 1 : start_length;
        long long count = 0;
        for (std::size_t k = pos; k < end; ++k) {
            const char c = text_[k];
            if (c == split_.tag[0] && k + start_length <= end &&
                std::memcmp(text_.data() + k, split_.tag, compared) == 0 &&
                (any_name_end ? ends_name_or_tag(text_[k + compared]) : !short_tag || k + start_length == end) &&
                !tag_index::self_closing(text_, k))
                ++count;
            if (c == split_.close[0] && k + length <= end && std::memcmp(text_.data() + k, split_.close, length) == 0)
                --count;
            if (count == 0) return k;
        }
        return end;
    }

    void expand(const level& current) {
        if (depth_limit_ >= current.depth) sink_.expand_node(current.parent);
    }

    NodeHandle insert(NodeHandle parent, char* line, std::size_t length, int image, bool has_children) {
        if (length > 0 && (line[0] == ' ' || line[length - 1] == ' ')) trim_spaces(line);
        const NodeHandle node = sink_.insert_node(parent, line, image, image, has_children);
        if (parent.is_null() && !top_inserted_) {
            top_inserted_ = true;
            first_top_ = node;
        }
        return node;
    }

    // The tag text alone as the node's line.
    NodeHandle insert_tag(NodeHandle parent, int image, bool has_children) {
        std::memcpy(line_, split_.tag, split_.tag_length + 1);  // a tag text fits the line
        return insert(parent, line_, split_.tag_length, image, has_children);
    }

    static constexpr std::string_view cdata_open = "<![CDATA[";

    bool starts_cdata(const level& current) const {
        return text_.substr(current.content_begin, current.content_end - current.content_begin).starts_with(cdata_open);
    }

    // An element whose content is a CDATA section: "tag : " and the
    // section's text, up to its "]]>" or the end of the content.
    NodeHandle insert_cdata_leaf(const level& current) {
        const std::size_t begin = current.content_begin + cdata_open.size();
        const std::string_view section = text_.substr(begin, current.content_end - begin);
        const std::size_t n = std::min<std::size_t>(std::min(section.find("]]>"), section.size()), leaf_text_limit);
        std::memcpy(leaf_, section.data(), n);
        leaf_[n] = '\0';
        return insert_leaf(current.parent, n);
    }

    // "tag : text", cut to the line buffer.
    NodeHandle insert_leaf(NodeHandle parent, std::size_t leaf_length) {
        std::size_t n = 0;
        auto append = [&](const char* part, std::size_t length) {
            length = std::min(length, line_limit - n);
            std::memcpy(line_ + n, part, length);
            n += length;
        };
        append(split_.tag, split_.tag_length);
        append(" : ", 3);
        append(leaf_, leaf_length);
        line_[n] = '\0';
        return insert(parent, line_, n, image_item, false);
    }

    OutlineSink& sink_;
    std::string_view text_;
    char* leaf_;
    std::int8_t depth_limit_;
    int& depth_;
    bool indexed_ = false;
    tag_index index_;
    remembered_search close_search_;
    remembered_search slash_search_;
    std::vector<level> levels_;
    char* discardable_ = nullptr;
    std::size_t discarded_ = 0;  // the text before it is given back
    NodeHandle first_top_;
    bool top_inserted_ = false;
    tag_split split_;
    char line_[outline_buffer_size];
};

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

// The outline of a document: the top level before the root on the text as
// written, then the layout pass from the root on, and the root element's
// outline. The stripped text goes to the start of `buffer` (of the text's
// length + 2 bytes), or, in place, where the root stands in the text itself.
NodeHandle build_document(OutlineSink& sink, std::string_view text, char* buffer, bool in_place,
                          std::int8_t depth_limit, bool use_index) {
    sink.clear_all();
    depth_limit = static_cast<std::int8_t>(depth_limit + 1);

    const std::size_t start = document_start(text);
    if (start >= text.size() || text[start] != '<') return NodeHandle();

    NodeHandle first;
    bool inserted = false;
    std::size_t pos = start;
    prolog_item item = next_prolog_item(text, pos);
    for (; item.kind != prolog_item_kind::none && item.kind != prolog_item_kind::root;
         item = next_prolog_item(text, pos)) {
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
        if (s.find('>') != npos) {
            const std::string pattern = root_pattern(s);
            char leaf[leaf_text_limit + 1];
            int depth = 0;
            node_builder builder(sink, s, leaf, depth_limit, depth, use_index);
            if (in_place) builder.discard_behind(stripped);
            const std::size_t root_end = builder.root_end(pattern);
            if (root_end != npos) {
                builder.run(0, root_end, NodeHandle());
                if (!inserted && builder.top_inserted()) {
                    first = builder.first_top();
                    inserted = true;
                }
            }
        }
    }
    if (inserted) sink.make_first_visible(first);
    return first;
}

NodeHandle build_copy(OutlineSink& sink, const char* text, std::int8_t depth_limit, bool use_index) {
    const std::string_view whole(text);
    std::unique_ptr<char[]> stripped;
    try {
        stripped.reset(new char[whole.size() + 2]);
    } catch (const std::bad_alloc&) {
        sink.clear_all();
        return NodeHandle();
    }
    return build_document(sink, whole, stripped.get(), false, depth_limit, use_index);
}

}  // namespace

void split_tag(const char* source, char* tag_text, char* closing_pattern) {
    tag_split split;
    split_at(source, 0, std::strlen(source), split);
    std::memcpy(tag_text, split.tag, split.tag_length + 1);
    std::memcpy(closing_pattern, split.close, split.close_length + 1);
}

NodeHandle build_node(OutlineSink& sink, NodeHandle parent, int& depth, std::string_view chunk, char* leaf_buffer,
                      std::int8_t depth_limit) {
    chunk = chunk.substr(0, chunk.find('\0'));
    return node_builder(sink, chunk, leaf_buffer, depth_limit, depth, true).run(0, chunk.size(), parent);
}

NodeHandle build_outline(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    return build_copy(sink, text, depth_limit, true);
}

NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::int8_t depth_limit) {
    return build_outline_in_place(sink, text, std::strlen(text), depth_limit);
}

NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::size_t length, std::int8_t depth_limit) {
    return build_document(sink, std::string_view(text, length), text, true, depth_limit, true);
}

NodeHandle build_outline_unindexed(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    return build_copy(sink, text, depth_limit, false);
}

}  // namespace velkor
