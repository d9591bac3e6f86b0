#include "viewer/prolog_scan.h"

#include <algorithm>

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_quote(char c) { return c == '"' || c == '\''; }

// A processing instruction: to its "?>" unless a '<' comes first, else to
// its first '>' (as the first tag of a document always ended).
std::size_t instruction_end(std::string_view text, std::size_t begin) {
    // Only up to the next '<': a document of many unfinished instructions
    // is not searched to its end for each.
    const std::size_t next_tag = text.find('<', begin + 1);
    const std::size_t question = text.substr(0, next_tag).find("?>", begin + 1);
    if (question != npos) return question + 2;
    const std::size_t close = text.find('>', begin);
    return close == npos ? npos : close + 1;
}

// The internal subset from its '[' on: the position after its "]>".
std::size_t subset_end(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        std::size_t skip_to = npos;
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i + 4);
            skip_to = end == npos ? npos : end + 2;
        } else if (text.compare(i, 2, "<?") == 0) {
            const std::size_t end = text.find("?>", i + 2);
            skip_to = end == npos ? npos : end + 1;
        } else if (is_quote(c)) {
            // Quotes inside the subset stand only in declarations, whose
            // literals may hold '<'.
            skip_to = text.find(c, i + 1);
        } else if (c == ']') {
            std::size_t k = i + 1;
            while (k < text.size() && is_space(text[k])) ++k;
            if (k < text.size() && text[k] == '>') return k + 1;
        }
        if (skip_to != npos) i = skip_to;
    }
    const std::size_t close = text.find('>', open + 1);
    return close == npos ? npos : close + 1;
}

std::size_t doctype_end(std::string_view text, std::size_t begin) {
    for (std::size_t i = begin + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '>') return i + 1;
        if (c == '[') return subset_end(text, i);
        if (is_quote(c)) {
            const std::size_t close = closing_quote(text, i);
            if (close != npos) i = close;
        }
    }
    return npos;
}

}  // namespace

std::size_t document_start(std::string_view text) {
    std::size_t i = 0;
    for (;;) {
        if (text.compare(i, 3, "\xEF\xBB\xBF") == 0)
            i += 3;
        else if (i < text.size() && is_space(text[i]))
            ++i;
        else
            return i;
    }
}

prolog_item prolog_scanner::next(std::size_t pos) {
    for (;;) {
        prolog_item item;
        const std::size_t begin = text_.find('<', pos);
        if (begin == npos) return item;
        item.begin = begin;
        std::size_t end;
        if (text_.compare(begin, 2, "<?") == 0) {
            item.kind = prolog_item_kind::declaration;
            end = instruction_end(text_, begin);
        } else if (text_.compare(begin, 4, "<!--") == 0) {
            item.kind = prolog_item_kind::comment;
            end = begin < no_comment_end_from_ ? text_.find("-->", begin) : npos;
            if (end == npos) {
                no_comment_end_from_ = std::min(no_comment_end_from_, begin);
                pos = begin + 1;  // text up to the next tag
                continue;
            }
            end += 3;
        } else if (text_.compare(begin, 2, "<!") == 0) {
            item.kind = prolog_item_kind::doctype;
            end = doctype_end(text_, begin);
        } else {
            item.kind = prolog_item_kind::root;
            end = begin;
        }
        if (end == npos) return prolog_item();
        item.end = end;
        return item;
    }
}

}  // namespace velkor
