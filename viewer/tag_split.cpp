#include "viewer/tag_split.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "viewer/prolog_scan.h"

namespace velkor::detail {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_quote(char c) { return c == '"' || c == '\''; }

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

}  // namespace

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

}  // namespace velkor::detail
