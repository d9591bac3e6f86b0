#include "viewer/element_walk.h"

#include <algorithm>
#include <limits>

#include "platform/memory.h"

namespace velkor::detail {
namespace {

constexpr std::size_t npos = std::string_view::npos;

const NodeHandle nothing_failed(std::numeric_limits<std::uintptr_t>::max());

int digit_value(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The characters at pos (before end) that are layout, not text: white
// space, or a character reference to white space (`&#9;`, `&#x20;`), which
// some documents indent with. 0 when text or a tag begins there.
std::size_t layout_length(std::string_view text, std::size_t pos, std::size_t end) {
    if (is_white(text[pos])) return 1;
    if (text[pos] != '&' || pos + 3 >= end || text[pos + 1] != '#') return 0;
    std::size_t i = pos + 2;
    const bool hex = text[i] == 'x';
    if (hex) ++i;
    unsigned value = 0;
    std::size_t digits = 0;
    for (int d; i < end && digits < 8 && (d = digit_value(text[i], hex)) >= 0; ++i, ++digits)
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (digits == 0 || i >= end || text[i] != ';') return 0;
    return value == ' ' || value == '\t' || value == '\r' || value == '\n' ? i + 1 - pos : 0;
}

}  // namespace

element_walk::element_walk(OutlineSink& sink, std::string_view text, char* leaf, std::int8_t depth_limit, int& depth,
                           bool use_index)
    : sink_(sink), text_(text), depth_limit_(depth_limit), depth_(depth), ends_(text, use_index), lines_(sink, leaf) {}

NodeHandle element_walk::run(std::size_t begin, std::size_t end, NodeHandle parent) {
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

// The walk has reached an element at pos.
void element_walk::reached(std::size_t pos) {
    constexpr std::size_t discard_step = std::size_t{16} << 20;
    if (discardable_ == nullptr || pos < discarded_ + discard_step) return;
    platform::detail::discard_memory(discardable_ + discarded_, pos - discarded_);
    discarded_ = pos;
}

void element_walk::open_level(NodeHandle parent, std::size_t begin, std::size_t end) {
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
// closing tag, found by the nesting count, or through its "/>". A tag that
// closes itself opens nothing: no closing tag is looked for.
void element_walk::find_element(level& current, std::size_t pos) {
    if (split_.close_length == 0) {
        clear_content(current);
        return;
    }
    // Its own "/>" ends a tag that closes itself.
    if (ends_.closes_itself(split_, pos, current.end)) {
        const std::size_t own_slash = pos + split_.source_length - 2;
        set_content(current, false, own_slash, 2, pos, own_slash + 2);
        return;
    }
    const std::size_t element_end = ends_.nested_end(split_, pos, current.end);
    if (element_end != npos) {
        set_content(current, true, element_end, split_.close_length, pos + split_.source_length, element_end);
        // One whose count never came back to zero runs to the chunk's end.
        if (element_end == current.end) current.empty_element = false;
        return;
    }
    const std::size_t slash = ends_.self_closed_end(split_, pos, current.end);
    if (slash != npos)
        set_content(current, false, slash, 2, pos, slash + 2);
    else
        clear_content(current);
}

void element_walk::insert_element(level& current) {
    // Layout before a first child (white space, references to it): the
    // element's content is its children. Before text it is the text's.
    if (current.real_close && !current.empty_element && text_[current.content_begin] != '<') {
        const std::size_t child = skip_layout(current.content_begin, current.content_end);
        if (starts_start_tag(child, current.content_end)) current.content_begin = child;
    }
    const std::string_view content =
        text_.substr(current.content_begin, current.content_end - current.content_begin);
    const char first = current.empty_element ? '\0' : content[0];
    NodeHandle node;
    if (current.empty_element) {
        node = lines_.insert_tag(current.parent, split_, image_item, false);
    } else if (first == '<' && current.real_close && node_lines::starts_cdata(content)) {
        node = lines_.insert_text_leaf(current.parent, split_, content);
    } else if (first == '<' && current.real_close) {
        node = lines_.insert_tag(current.parent, split_, image_folder, true);
        current.result = node;
        if (node.is_null()) return;
        expand(current);
        current.child_running = true;
        const std::size_t begin = current.content_begin;
        const std::size_t end = current.content_end;
        open_level(node, begin, end);  // `current` is not valid from here on
        return;
    } else if (first == '<') {
        node = lines_.insert_tag(current.parent, split_, image_item, false);
    } else {
        node = lines_.insert_text_leaf(current.parent, split_, content);
    }
    current.result = node;
    expand(current);
    if (!node.is_null()) next_sibling(current);
}

// The sibling after the element that just ended, if one starts there:
// right after its closing tag or "/>", or after layout there. Text there
// (other than layout) is a leaf of its own, and the walk goes on after it
// as after a closing tag.
void element_walk::next_sibling(level& current) {
    const std::size_t end = current.end;
    std::size_t pos = current.close_at + current.close_length;
    bool after_close = current.real_close;
    const bool right_after =
        after_close && pos < end && text_[pos] == '<' && !(pos + 1 < end && text_[pos + 1] == '/');
    if (!right_after && pos < end && text_[pos] != '<') {
        const std::size_t next = skip_layout(pos, end);
        if (starts_start_tag(next, end)) {
            pos = next;
        } else if (next < end && text_[next] != '<') {
            const std::size_t text_end = std::min(text_.substr(0, end).find('<', next), end);
            current.result = lines_.insert_text(current.parent, text_.substr(pos, text_end - pos));
            expand(current);
            if (current.result.is_null()) return;
            pos = text_end;
            after_close = true;
        }
    }
    if (after_close) {
        // Only a start tag goes on; a run of '<' goes on at its last one.
        if (pos >= end || text_[pos] != '<' || (pos + 1 < end && text_[pos + 1] == '/')) {
            clear_content(current);
            return;
        }
        while (pos + 1 < end && text_[pos + 1] == '<') ++pos;
    }
    reached(pos);
    split_at(text_.data(), pos, end, split_);
    find_element(current, pos);
}

std::size_t element_walk::skip_layout(std::size_t pos, std::size_t end) const {
    for (std::size_t n; pos < end && (n = layout_length(text_, pos, end)) > 0;) pos += n;
    return pos;
}

// A start tag begins at pos: '<' and a byte other than '/', '!' or '?' (a
// closing tag, or a comment, CDATA section or instruction, which are no
// element).
bool element_walk::starts_start_tag(std::size_t pos, std::size_t end) const {
    if (pos + 1 >= end || text_[pos] != '<') return false;
    const char second = text_[pos + 1];
    return second != '/' && second != '!' && second != '?';
}

void element_walk::expand(const level& current) {
    if (depth_limit_ >= current.depth) sink_.expand_node(current.parent);
}

void element_walk::set_content(level& current, bool real_close, std::size_t close_at, std::size_t close_length,
                               std::size_t begin, std::size_t end) {
    current.real_close = real_close;
    current.close_at = close_at;
    current.close_length = close_length;
    current.content_begin = begin;
    current.content_end = std::max(begin, end);  // a closing tag inside the tag leaves no content
    current.empty_element = real_close && close_at == begin;
}

void element_walk::clear_content(level& current) {
    current.content_begin = current.content_end = 0;
    current.empty_element = false;
}

}  // namespace velkor::detail
