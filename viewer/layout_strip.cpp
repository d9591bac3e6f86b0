#include "viewer/layout_strip.h"

#include <cstring>

namespace velkor {
namespace {

bool is_line_break_or_tab(char c) { return c == '\r' || c == '\n' || c == '\t'; }
bool is_layout(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
bool is_markup_or_end(char c) { return c == '<' || c == '>' || c == '\0'; }

}  // namespace

std::size_t strip_layout(const char* source, char* destination) {
    bool drop_mode = false;
    std::size_t i = 0;
    std::size_t out = 0;
    // The first "-->" from the last search on: found once, not again for
    // every later "<!--".
    const char* comment_end = nullptr;
    bool comment_searched = false;
    for (;;) {
        if (!drop_mode) {
            // Outside drop mode only '<' and '>' can change anything.
            for (char c; !is_markup_or_end(c = source[i]); ++i) destination[out++] = c;
        }
        char c = source[i];
        if (c == '\0') break;
        if (c == '>' && is_line_break_or_tab(source[i + 1])) {
            destination[out++] = '>';
            c = source[++i];
            drop_mode = true;
        } else if (c == '<' && source[i + 1] == '!' && source[i + 2] == '-' && source[i + 3] == '-') {
            if (!comment_searched || (comment_end != nullptr && comment_end < source + i)) {
                comment_end = std::strstr(source + i, "-->");
                comment_searched = true;
            }
            if (comment_end != nullptr) {
                // The character after the comment is taken as it is: it
                // neither ends drop mode nor starts another comment.
                i = static_cast<std::size_t>(comment_end - source) + 3;
                c = source[i];
                if (c == '\0') break;
            }
        } else if (c == '<') {
            drop_mode = false;
        }
        if (!(drop_mode && is_layout(c))) destination[out++] = c;
        ++i;
    }
    destination[out] = '\0';
    return out;
}

}  // namespace velkor
