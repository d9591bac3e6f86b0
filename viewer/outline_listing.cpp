#include "viewer/outline_listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codepage_tables.h"

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Each Windows-1250 byte as the bytes it is written with: its UTF-8 form
// (U+FFFD for the bytes the code page leaves undefined), or the escape of
// '\\', TAB, CR and LF. Never more than three bytes.
struct written_byte {
    char bytes[4];
    std::uint8_t length;
};

constexpr std::array<written_byte, 256> written_bytes = [] {
    std::array<written_byte, 256> table{};
    for (int b = 0; b < 256; ++b) {
        written_byte& w = table[b];
        const char32_t cp = platform::detail::cp1250_to_unicode[b];
        const char* escape = b == '\\' ? "\\\\" : b == '\t' ? "\\t" : b == '\r' ? "\\r" : b == '\n' ? "\\n" : nullptr;
        if (escape) {
            w.bytes[0] = escape[0];
            w.bytes[1] = escape[1];
            w.length = 2;
        } else if (cp < 0x80) {
            w.bytes[0] = static_cast<char>(cp);
            w.length = 1;
        } else if (cp < 0x800) {
            w.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            w.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            w.length = 2;
        } else {
            w.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            w.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            w.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            w.length = 3;
        }
    }
    return table;
}();

// The most bytes a line of a text of this length takes: the depth's digits,
// the flags, three bytes per character, the line end and a spare byte for
// the four-byte stores below.
std::size_t line_room(std::size_t text_length) { return 24 + 3 * text_length + 2; }

char* write_number(char* out, std::uint64_t n) {
    char digits[20];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (k > 0) *out++ = digits[--k];
    return out;
}

// Writes one line at out (line_room(text.size()) bytes) and returns its end;
// `expanded_at` receives the offset of the expanded flag from out, or npos
// in the tree form.
char* write_line(char* out, std::uint32_t depth, int image, bool has_children, bool expanded, std::string_view text,
                 listing_form form, std::size_t& expanded_at) {
    char* const start = out;
    expanded_at = npos;
    if (form == listing_form::tsv) {
        out = write_number(out, depth);
        *out++ = '\t';
        out = write_number(out, static_cast<std::uint64_t>(image));
        *out++ = '\t';
        *out++ = has_children ? '1' : '0';
        *out++ = '\t';
        expanded_at = static_cast<std::size_t>(out - start);
        *out++ = expanded ? '1' : '0';
        *out++ = '\t';
    } else {
        for (std::uint32_t k = 0; k < depth; ++k) {
            *out++ = ' ';
            *out++ = ' ';
        }
    }
    for (const char c : text) {
        const written_byte& w = written_bytes[static_cast<unsigned char>(c)];
        std::memcpy(out, w.bytes, 4);
        out += w.length;
    }
    *out++ = '\n';
    return out;
}

}  // namespace

void append_outline_line(const memory_outline& outline, std::size_t index, listing_form form, std::string& out) {
    const memory_outline::node& n = outline.at(index);
    const std::string_view text = outline.text(index);
    // Deep nodes of the tree form take two columns a level.
    const std::size_t old = out.size();
    out.resize(old + line_room(text.size()) + (form == listing_form::tree ? 2 * std::size_t{n.depth} : 0));
    std::size_t expanded_at;
    const char* end = write_line(out.data() + old, n.depth, static_cast<int>(n.image), n.has_children, n.expanded,
                                 text, form, expanded_at);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string outline_listing(const memory_outline& outline, listing_form form) {
    std::string all;
    for (std::size_t i = 0; i < outline.size(); ++i) append_outline_line(outline, i, form, all);
    return all;
}

// ---------------------------------------------------------------------------

namespace {
constexpr std::size_t block_size = std::size_t{1} << 20;
}

listing_writer::listing_writer(listing_form form, output out) : form_(form), out_(std::move(out)) {}

void listing_writer::reserve(std::size_t more) {
    if (used_ + more <= capacity_) return;
    const std::size_t capacity = std::max({2 * capacity_, used_ + more, block_size + block_size / 2});
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (used_) std::memcpy(bigger.get(), held_.get(), used_);
    held_ = std::move(bigger);
    capacity_ = capacity;
}

void listing_writer::write_held(std::size_t up_to) {
    if (up_to == 0 || failed_) return;
    if (!out_(held_.get(), up_to)) failed_ = true;
    std::memmove(held_.get(), held_.get() + up_to, used_ - up_to);
    used_ -= up_to;
    for (open_node& n : path_) {
        n.line_at -= up_to;
        if (n.expanded_at != npos) n.expanded_at -= up_to;
    }
    written_ = true;
}

void listing_writer::clear_all() {
    if (written_) failed_ = true;  // what is out cannot be taken back
    used_ = 0;
    path_.clear();
    count_ = 0;
}

NodeHandle listing_writer::insert_node(NodeHandle parent, const char* text, int image, int, bool has_children) {
    if (failed_) return NodeHandle();
    const std::uint64_t parent_id = parent.value();
    while (!path_.empty() && path_.back().id != parent_id) path_.pop_back();
    if (parent_id != 0 && path_.empty()) {
        failed_ = true;  // not under the last node or one of its ancestors
        return NodeHandle();
    }
    const std::uint32_t depth = parent_id == 0 ? 0 : path_.back().depth + 1;
    if (parent_id != 0 && path_.back().depth == memory_outline::deepest_level) return NodeHandle();

    const std::string_view line_text(text);
    reserve(line_room(line_text.size()) + (form_ == listing_form::tree ? 2 * std::size_t{depth} : 0));
    std::size_t expanded_at;
    char* const start = held_.get() + used_;
    const char* end = write_line(start, depth, image & 3, has_children, false, line_text, form_, expanded_at);
    path_.push_back({++count_, depth, used_, expanded_at == npos ? npos : used_ + expanded_at});
    used_ += static_cast<std::size_t>(end - start);

    if (used_ >= block_size) {
        // Everything before the first line whose flag may still change.
        std::size_t hold = used_;
        for (const open_node& n : path_) {
            if (n.expanded_at != npos) {
                hold = n.line_at;
                break;
            }
        }
        write_held(hold);
    }
    return NodeHandle(count_);
}

void listing_writer::expand_node(NodeHandle node) {
    if (failed_ || node.is_null() || node.value() > count_) return;
    for (auto n = path_.rbegin(); n != path_.rend(); ++n) {
        if (n->id != node.value()) continue;
        if (n->expanded_at != npos) held_[n->expanded_at] = '1';
        n->expanded_at = npos;
        return;
    }
    failed_ = true;  // a node whose line may be out already
}

bool listing_writer::finish() {
    write_held(used_);
    return !failed_;
}

}  // namespace velkor
