#include "viewer/document_encoding.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "text/hun_case.h"
#include "text/utf16_decode.h"
#include "text/utf8_decode.h"

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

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

bool has_non_ascii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string_view declared_encoding(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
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

document_encoding detect_encoding(const char* bytes, std::size_t length) {
    if (length >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return document_encoding::utf16_le;
    if (length >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return document_encoding::utf16_be;
    const std::string_view text(bytes, std::find(bytes, bytes + length, '\0') - bytes);
    const std::string_view declared = declared_encoding(text);
    if (names_iso8859_2(declared)) return document_encoding::iso8859_2;
    if (head_names_utf8(text)) return document_encoding::utf8;
    if (declared.empty() && has_non_ascii(text) && is_utf8(text.data(), text.size())) return document_encoding::utf8;
    return document_encoding::single_byte;
}

std::size_t convert_document(char* bytes, std::size_t length, document_encoding encoding) {
    bytes[length] = '\0';
    switch (encoding) {
    case document_encoding::utf16_le:
    case document_encoding::utf16_be:
        utf16_to_single_byte(bytes, bytes, length, encoding == document_encoding::utf16_be);
        break;
    case document_encoding::utf8: utf8_to_single_byte(bytes, bytes, std::strlen(bytes)); break;
    case document_encoding::iso8859_2: platform::iso8859_2_to_ansi(bytes, std::strlen(bytes)); break;
    case document_encoding::single_byte: break;
    }
    return std::strlen(bytes);
}

}  // namespace velkor
