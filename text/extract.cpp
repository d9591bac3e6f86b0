/*
 * Cuts pieces out of delimited text by locating markers with strstr and copying the range between
 * them. Tag and key lookups first format their marker into a fixed buffer, describe the value as a
 * span, and copy it only after checking it against the capacity. Outputs are emptied before the
 * search, so an early return leaves an empty result; for the same reason the input must not start
 * in an output buffer, except in the quote-dropping copy, which works in place. The field
 * splitters check no capacity and rely on the caller's room. The last two functions only search
 * and write nothing.
 */
#include "text/extract.h"

#include <cstdio>
#include <cstring>

namespace velkor {
namespace {

constexpr char cdata_open[] = "<![CDATA[";
constexpr std::size_t cdata_open_length = sizeof cdata_open - 1;

// A piece of a text: [begin, end).
struct span {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t length() const { return static_cast<std::size_t>(end - begin); }
};

// The pattern made of format and name, when it fits the pattern buffer.
bool make_pattern(char (&pattern)[pattern_buffer_size], const char* format, const char* name) {
    // snprintf returns the length the full text would need, so a value of 128 or more means it was
    // cut. A 124-character name in "</%s>" needs 127 and passes; 125 needs 128 and is refused.
    const int written = std::snprintf(pattern, sizeof pattern, format, name);
    return written >= 0 && written < pattern_buffer_size;
}

// The sign is tested first because a negative capacity cast to size_t would become huge and admit
// any length.
bool fits(std::size_t length, int capacity) { return capacity >= 0 && length <= static_cast<std::size_t>(capacity); }

// Writes length + 1 bytes; callers check the room beforehand.
char* copy_span(span s, char* output) {
    std::memmove(output, s.begin, s.length());
    output[s.length()] = '\0';
    return output;
}

// The value between the first opening and the first closing tag.
bool find_element(const char* text, const char* tag, span& value) {
    char opening[pattern_buffer_size], closing[pattern_buffer_size];
    if (!make_pattern(opening, "<%s>", tag) || !make_pattern(closing, "</%s>", tag)) return false;
    const char* open = std::strstr(text, opening);
    const char* close = std::strstr(text, closing);
    if (open == nullptr || close == nullptr) return false;
    value.begin = open + std::strlen(opening);
    value.end = close;
    // Both tags are searched from the start of text, so "</a><a>x</a>" puts the end before the
    // beginning and is refused. "<a></a>" gives equal pointers, a valid empty value.
    return value.end >= value.begin;
}

// Fields of split_fields5 and split_fields10; outs[0] must be given.
int split_fixed(const char* text, const char* separator, char* const* outs, int n) {
    for (int i = 0; i < n; ++i)
        if (outs[i] != nullptr) outs[i][0] = '\0';
    if (outs[0] == nullptr) return 0;
    const bool has_separator = separator[0] != '\0';
    // Counts separators plus one for the last field. An empty separator starts at 0 and finds
    // none, so the result stays 0 although the first output still gets the whole text.
    int count = has_separator ? 1 : 0;
    const char* pending = has_separator ? std::strstr(text, separator) : nullptr;
    if (pending != nullptr) {
        copy_span({text, pending}, outs[0]);
        ++count;
    } else {
        std::strcpy(outs[0], text);
    }
    for (int i = 1; i < n; ++i) {
        // pending stays put when an output is null, so the same field is offered to the next
        // output. Once pending is null no fields are left.
        if (pending == nullptr || outs[i] == nullptr) continue;
        // pending points at the separator before this field. For "a;b;c" the passes copy "b", then
        // "c", and count ends at 3.
        const char* start = pending + 1;
        const char* following = std::strstr(start, separator);
        if (following != nullptr) {
            copy_span({start, following}, outs[i]);
            ++count;
        } else {
            std::strcpy(outs[i], start);
        }
        pending = following;
    }
    // With two outputs "a;b;c" also counts to 3, as the separator after "b" is seen, so the result
    // is limited to n.
    return count < n ? count : n;
}

}  // namespace

char* element_text(const char* text, const char* tag, char* output, int capacity) {
    output[0] = '\0';
    span value;
    if (find_element(text, tag, value) && fits(value.length(), capacity)) copy_span(value, output);
    return output;
}

char* element_cdata(const char* text, const char* tag, char* output, int capacity) {
    output[0] = '\0';
    span value;
    if (!find_element(text, tag, value) || capacity < 0) return output;
    // The length test comes first so that memcmp stays within the value.
    if (value.length() < cdata_open_length || std::memcmp(value.begin, cdata_open, cdata_open_length) != 0) {
        if (value.length() > static_cast<std::size_t>(capacity)) value.end = value.begin + capacity;
        return copy_span(value, output);
    }
    if (value.length() > static_cast<std::size_t>(capacity) + 11) return output;
    span inner{value.begin + cdata_open_length, value.end};
    // For "x]]>" this leaves "x"; without any ']' the section runs to the closing tag.
    if (const void* bracket = std::memchr(inner.begin, ']', inner.length()))
        inner.end = static_cast<const char*>(bracket);
    // The wrapper rule alone would let a section without "]]>" overrun.
    if (fits(inner.length(), capacity)) copy_span(inner, output);
    return output;
}

char* key_value(const char* text, const char* key, char* output, int capacity) {
    output[0] = '\0';
    char pattern[pattern_buffer_size];
    if (!make_pattern(pattern, "%s=", key)) return output;
    const char* found = std::strstr(text, pattern);
    if (found == nullptr) return output;
    const char* line_end = std::strstr(found, "\r\n");
    // line_end may still be null here; the test below rejects that before the length is computed.
    const span value{found + std::strlen(pattern), line_end};
    if (line_end == nullptr || value.end < value.begin || !fits(value.length(), capacity)) return output;
    copy_span(value, output);
    // Quotes go after the capacity check, so they count towards it: "abc" in quotes needs a
    // capacity of 5.
    strip_quotes(output);
    return output;
}

void strip_quotes(char* text) {
    const std::size_t length = std::strlen(text);
    const auto is_quote = [](char c) { return c == '"' || c == '\''; };
    if (length < 2 || !is_quote(text[0]) || !is_quote(text[length - 1])) return;
    // Moves the inner characters only; the old terminator is not among them, so a new one is
    // written next.
    std::memmove(text, text + 1, length - 2);
    text[length - 2] = '\0';
}

char* drop_quote_chars(const char* source, char* destination) {
    char* out = destination;
    // out advances at most as fast as source, which is what makes copying a text onto itself work.
    for (; *source != '\0'; ++source)
        if (*source != '`' && *source != '"') *out++ = *source;
    *out = '\0';
    return destination;
}

char* text_between(const char* text, char* output, int capacity, const char* start_marker, const char* end_marker) {
    output[0] = '\0';
    const char* start = std::strstr(text, start_marker);
    const char* end = start != nullptr ? std::strstr(start, end_marker) : nullptr;
    // The copy starts at the marker itself: "a[bc]d" with "[" and "]" gives "[bc", whose 3
    // characters need a capacity of at least 4.
    if (end != nullptr && static_cast<std::ptrdiff_t>(end - start) < capacity) copy_span({start, end}, output);
    return output;
}

int split_fields5(const char* text, const char* separator, char* out1, char* out2, char* out3, char* out4,
                  char* out5) {
    char* const outs[] = {out1, out2, out3, out4, out5};
    return split_fixed(text, separator, outs, 5);
}

int split_fields10(const char* text, const char* separator, char* out1, char* out2, char* out3, char* out4,
                   char* out5, char* out6, char* out7, char* out8, char* out9, char* out10) {
    char* const outs[] = {out1, out2, out3, out4, out5, out6, out7, out8, out9, out10};
    return split_fixed(text, separator, outs, 10);
}

int split_into(const char* text, const char* separator, char* const* outputs, int count) {
    if (count < 1) return 0;
    for (int i = 0; i < count; ++i) outputs[i][0] = '\0';
    if (separator[0] == '\0' || std::strstr(text, separator) == nullptr) {
        std::strcpy(outputs[0], text);
        return 1;
    }
    int filled = 0;
    const char* rest = text;
    // filled is tested before the next search, so a full set of outputs ends the loop and the
    // remaining fields are dropped.
    for (const char* found; filled < count && (found = std::strstr(rest, separator)) != nullptr; rest = found + 1)
        copy_span({rest, found}, outputs[filled++]);
    // The text after the last separator becomes a field only if it is not empty: "a;b;" fills two
    // outputs, "a;b;c" three.
    if (filled < count && rest[0] != '\0' && std::strstr(rest, separator) == nullptr)
        std::strcpy(outputs[filled++], rest);
    return filled;
}

int last_index_of(const char* pattern, const char* text) {
    const std::size_t length = std::strlen(text);
    const std::size_t pattern_length = std::strlen(pattern);
    if (pattern_length > length) return -1;
    // position is unsigned, so it is compared before being decremented and the loop ends after 0.
    // For "ab" in "abcab" it starts at 4, tests 3 first and matches there.
    for (std::size_t position = length - pattern_length + 1; position-- > 0;)
        if (std::memcmp(text + position, pattern, pattern_length) == 0) return static_cast<int>(position);
    return -1;
}

int search_records(int key_offset, const void* table, int key_length, int record_size, int last_index,
                   const char* key) {
    if (last_index < 0) return -1;  // no records: nothing to look at
    const auto* records = static_cast<const unsigned char*>(table);
    const auto key_of = [&](int index) {
        // The index is widened before multiplying, so the offset of a far record is not computed
        // in int. Index 3 with 40-byte records and key offset 8 reads at byte 128.
        return reinterpret_cast<const char*>(records + static_cast<std::ptrdiff_t>(index) * record_size + key_offset);
    };
    int lo = 0, hi = last_index;
    int mid = (lo + hi) / 2;
    for (;;) {
        const int order = std::strncmp(key_of(mid), key, static_cast<std::size_t>(key_length < 0 ? 0 : key_length));
        // Among records with equal keys this returns whichever is probed first, not necessarily
        // the first in the table.
        if (order == 0) return mid;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
        const int previous = mid;
        mid = (lo + hi) / 2;
        // An unchanged midpoint means the range is used up. With last_index 1 and a key above both
        // records, mid goes 0, 1, then (2 + 1) / 2 = 1 again, and the search ends.
        if (mid == previous) return -1;
    }
}

}  // namespace velkor
