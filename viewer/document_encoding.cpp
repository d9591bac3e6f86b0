#include "viewer/document_encoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "text/hun_case.h"
#include "text/utf16_decode.h"
#include "text/utf8_decode.h"
#include "viewer/parallel_chunks.h"

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII letters compared without case; the names are ASCII.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The registered names of ISO-8859-2.
bool names_iso8859_2(std::string_view name) {
    static constexpr std::string_view names[] = {"ISO-8859-2", "ISO_8859-2", "ISO_8859-2:1987", "ISO8859-2",
                                                 "latin2",     "l2",         "iso-ir-101",      "csISOLatin2"};
    return std::any_of(std::begin(names), std::end(names), [&](std::string_view n) { return same_name(n, name); });
}

// Whether the first bytes of the text name UTF-8, in any letter case.
bool head_names_utf8(std::string_view text) {
    char head[document_head_size + 2];
    const std::size_t n = std::min<std::size_t>(text.size(), document_head_size);
    text.copy(head, n);
    head[n] = '\0';
    hun_upper(head);
    return std::strstr(head, "UTF-8") != nullptr;
}

}  // namespace

std::string_view declared_encoding(std::string_view text) {
    if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
    if (!text.starts_with("<?xml") || text.size() < 6 || !is_space(text[5])) return {};
    const std::string_view declaration = text.substr(0, std::min(text.find("?>"), std::size_t{document_head_size}));
    // The pseudo-attribute's name after white space, then '=' and a quoted
    // value, with white space allowed around the '='.
    for (std::size_t at = declaration.find("encoding"); at != npos; at = declaration.find("encoding", at + 1)) {
        if (!is_space(declaration[at - 1])) continue;
        std::size_t i = at + 8;
        while (i < declaration.size() && is_space(declaration[i])) ++i;
        if (i >= declaration.size() || declaration[i] != '=') continue;
        ++i;
        while (i < declaration.size() && is_space(declaration[i])) ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) continue;
        const std::size_t close = declaration.find(declaration[i], i + 1);
        if (close == npos) return {};
        return declaration.substr(i + 1, close - i - 1);
    }
    return {};
}

namespace {

// Chunk boundaries for a pass over length bytes: each nominal boundary moved
// forward to the first position that `fits` (the position itself), or left
// out when none does before the next one.
template <class Fits>
std::vector<std::size_t> boundaries(std::size_t length, Fits fits) {
    const std::size_t chunks = detail::chunk_count(length);
    std::vector<std::size_t> bounds = {0};
    for (std::size_t k = 1; k < chunks; ++k) {
        std::size_t at = std::max(bounds.back(), length / chunks * k);
        const std::size_t limit = length / chunks * (k + 1);
        while (at < limit && !fits(at)) ++at;
        if (at < limit) bounds.push_back(at);
    }
    bounds.push_back(length);
    return bounds;
}

// Where the first NUL is, or length.
std::size_t length_before_nul(const char* bytes, std::size_t length) {
    const std::vector<std::size_t> bounds = boundaries(length, [](std::size_t) { return true; });
    std::vector<std::size_t> found(bounds.size() - 1, length);
    detail::run_chunks(found.size(), [&](std::size_t k) {
        const void* nul = std::memchr(bytes + bounds[k], '\0', bounds[k + 1] - bounds[k]);
        if (nul) found[k] = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
    });
    return *std::min_element(found.begin(), found.end());
}

// Well-formed UTF-8, in pieces that begin where a character does.
bool is_utf8_in_chunks(std::string_view text) {
    const std::vector<std::size_t> bounds =
        boundaries(text.size(), [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80; });
    std::vector<char> valid(bounds.size() - 1, 0);
    detail::run_chunks(valid.size(), [&](std::size_t k) {
        valid[k] = is_utf8(text.data() + bounds[k], bounds[k + 1] - bounds[k]);
    });
    return std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; });
}

// The UTF-8 decoder in place over pieces that begin after five ASCII bytes:
// no sequence (of at most six bytes) reaches over such a boundary, so each
// piece decodes as it would inside the whole. Then the pieces move together.
std::size_t utf8_decode_in_chunks(char* text, std::size_t length) {
    const std::vector<std::size_t> bounds = boundaries(length, [&](std::size_t at) {
        if (at < 5) return false;
        for (std::size_t k = at - 5; k < at; ++k)
            if (static_cast<unsigned char>(text[k]) >= 0x80) return false;
        return true;
    });
    std::vector<std::size_t> written(bounds.size() - 1);
    detail::run_chunks(written.size(), [&](std::size_t k) {
        written[k] = utf8_decode_span(text + bounds[k], text + bounds[k], bounds[k + 1] - bounds[k]);
    });
    std::size_t out = written[0];
    for (std::size_t k = 1; k < written.size(); ++k) {
        std::memmove(text + out, text + bounds[k], written[k]);
        out += written[k];
    }
    return out;
}

}  // namespace

document_encoding detect_encoding(const char* bytes, std::size_t length) {
    if (length >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return document_encoding::utf16_le;
    if (length >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return document_encoding::utf16_be;
    const std::string_view text(bytes, length_before_nul(bytes, length));
    const std::string_view declared = declared_encoding(text);
    if (names_iso8859_2(declared)) return document_encoding::iso8859_2;
    if (head_names_utf8(text)) return document_encoding::utf8;
    if (declared.empty() && is_utf8_in_chunks(text)) return document_encoding::utf8;
    return document_encoding::single_byte;
}

std::size_t convert_document(char* bytes, std::size_t length, document_encoding encoding) {
    bytes[length] = '\0';
    if (encoding == document_encoding::utf16_le || encoding == document_encoding::utf16_be)
        length = utf16_to_single_byte(bytes, bytes, length, encoding == document_encoding::utf16_be);
    length = length_before_nul(bytes, length);
    if (encoding == document_encoding::utf8) length = utf8_decode_in_chunks(bytes, length);
    if (encoding == document_encoding::iso8859_2) {
        // A UTF-8 byte-order mark before the declaration stays a mark, which
        // the builder passes over; converted, it would be three letters.
        const std::size_t mark = std::string_view(bytes, length).starts_with(utf8_byte_order_mark) ? 3 : 0;
        platform::iso8859_2_to_ansi(bytes + mark, length - mark);
    }
    bytes[length] = '\0';
    return length;
}

}  // namespace velkor
