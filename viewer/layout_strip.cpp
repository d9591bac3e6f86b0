#include "viewer/layout_strip.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "viewer/parallel_chunks.h"

namespace velkor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_line_break_or_tab(char c) { return c == '\r' || c == '\n' || c == '\t'; }
bool is_layout(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
bool is_markup(char c) { return c == '<' || c == '>'; }
bool opens_comment(const char* at) { return at[0] == '<' && at[1] == '!' && at[2] == '-' && at[3] == '-'; }

// A comment the pass leaves out: from its "<!--" up to `after`, the
// character after its "-->", which the pass takes as it stands.
struct comment_range {
    std::size_t begin;
    std::size_t after;
};

// The positions where "<!--" and "-->" begin inside [begin, end).
void find_marks(std::string_view text, std::size_t begin, std::size_t end, std::vector<std::size_t>& opens,
                std::vector<std::size_t>& closes) {
    for (std::size_t at = text.find('<', begin); at < end; at = text.find('<', at + 1))
        if (text.compare(at, 4, "<!--") == 0) opens.push_back(at);
    for (std::size_t at = text.find("-->", begin); at < end; at = text.find("-->", at + 1)) closes.push_back(at);
}

// The comments of the text, as the pass meets them: a "<!--" that the pass
// examines and that a "-->" follows (searched from its '<') is one; the
// character after it is not examined, so a "<!--" there is text; a "<!--"
// with no "-->" after it is text, and so is every later one.
std::vector<comment_range> resolve_comments(const std::vector<std::size_t>& opens,
                                            const std::vector<std::size_t>& closes) {
    std::vector<comment_range> comments;
    std::size_t not_examined = npos;
    auto close = closes.begin();
    for (const std::size_t open : opens) {
        if (!comments.empty() && open < comments.back().after) continue;  // inside the last one
        if (open == not_examined) continue;
        close = std::lower_bound(close, closes.end(), open);
        if (close == closes.end()) break;
        comments.push_back({open, *close + 3});
        not_examined = *close + 3;
    }
    return comments;
}

// The pass over [begin, end) of the text, written from dst on; `drop` is the
// drop mode as the pass reaches begin and `comment` the first comment at or
// after begin. The range must not start or end inside a comment; nothing
// after its end is read.
std::size_t strip_range(const char* src, std::size_t begin, std::size_t end, char* dst, bool drop,
                        const comment_range* comment, const comment_range* comments_end) {
    std::size_t i = begin;
    std::size_t out = 0;
    for (;;) {
        if (!drop) {
            // Outside drop mode only '<' and '>' can change anything.
            while (i < end && !is_markup(src[i])) dst[out++] = src[i++];
        }
        if (i >= end) break;
        char c = src[i];
        if (c == '>' && i + 1 < end && is_line_break_or_tab(src[i + 1])) {
            dst[out++] = '>';
            c = src[++i];
            drop = true;
        } else if (c == '<' && i + 3 < end && opens_comment(src + i)) {
            while (comment != comments_end && comment->begin < i) ++comment;
            if (comment != comments_end && comment->begin == i) {
                // The character after the comment is taken as it is: it
                // neither ends drop mode nor starts another comment.
                i = comment->after;
                ++comment;
                if (i >= end) break;
                c = src[i];
            }
        } else if (c == '<') {
            drop = false;
        }
        if (!(drop && is_layout(c))) dst[out++] = c;
        ++i;
    }
    return out;
}

const comment_range* comment_at_or_after(const std::vector<comment_range>& comments, std::size_t pos) {
    return &*std::lower_bound(comments.begin(), comments.end(), pos,
                              [](const comment_range& c, std::size_t p) { return c.begin < p; });
}

// A chunk boundary at or after pos that cuts no comment (nor the character
// after one). Whatever else a chunk's end cuts, a "<!--" that is no comment
// or a '>' and its line break, the next chunk starts in the drop mode that
// the characters before it leave.
std::size_t safe_boundary(std::size_t pos, const std::vector<comment_range>& comments) {
    const comment_range* c = comment_at_or_after(comments, pos + 1);
    return c != comments.data() && pos <= (c - 1)->after ? (c - 1)->after + 1 : pos;
}

// The drop mode as the pass reaches end, from the last thing in
// [begin, end) that sets it; `otherwise` when nothing there does.
bool drop_mode_at(std::string_view text, std::size_t begin, std::size_t end, const std::vector<comment_range>& comments,
                  bool otherwise) {
    std::size_t q = end;
    while (q > begin) {
        --q;
        const comment_range* c = comment_at_or_after(comments, q + 1);
        if (c != comments.data() && q <= (c - 1)->after) {
            q = (c - 1)->begin;  // a comment and the character after it are not examined
            continue;
        }
        const char ch = text[q];
        if (ch == '<' && !opens_comment(text.data() + q)) return false;  // an unclosed "<!--" changes nothing
        if (ch == '>' && q + 1 < text.size() && is_line_break_or_tab(text[q + 1])) return true;
    }
    return otherwise;
}

}  // namespace

std::size_t strip_layout(const char* source, char* destination) {
    const std::size_t length = std::strlen(source);
    std::vector<std::size_t> opens, closes;
    const std::string_view text(source, length);
    find_marks(text, 0, length, opens, closes);
    const std::vector<comment_range> comments = resolve_comments(opens, closes);
    const std::size_t out =
        strip_range(source, 0, length, destination, false, comments.data(), comments.data() + comments.size());
    destination[out] = '\0';
    return out;
}

std::size_t strip_layout_in_place(char* text, std::size_t length, std::size_t chunks) {
    const std::string_view view(text, length);
    if (chunks < 1) chunks = 1;
    std::vector<std::size_t> nominal(chunks + 1);
    for (std::size_t k = 0; k <= chunks; ++k) nominal[k] = length / chunks * k;
    nominal[chunks] = length;

    // The marks of every chunk, then the comments of the whole text.
    std::vector<std::vector<std::size_t>> opens(chunks), closes(chunks);
    detail::run_chunks(chunks, [&](std::size_t k) { find_marks(view, nominal[k], nominal[k + 1], opens[k], closes[k]); });
    for (std::size_t k = 1; k < chunks; ++k) {
        opens[0].insert(opens[0].end(), opens[k].begin(), opens[k].end());
        closes[0].insert(closes[0].end(), closes[k].begin(), closes[k].end());
        std::vector<std::size_t>().swap(opens[k]);
        std::vector<std::size_t>().swap(closes[k]);
    }
    std::vector<comment_range> comments = resolve_comments(opens[0], closes[0]);
    comments.push_back({length + 1, length + 1});  // so that every lookup finds one

    // Boundaries where nothing straddles, and the drop mode at each.
    std::vector<std::size_t> bounds(chunks + 1);
    bounds[0] = 0;
    for (std::size_t k = 1; k < chunks; ++k)
        bounds[k] = std::min(length, std::max(bounds[k - 1], safe_boundary(nominal[k], comments)));
    bounds[chunks] = length;
    std::vector<char> drop(chunks, false);
    for (std::size_t k = 1; k < chunks; ++k) drop[k] = drop_mode_at(view, bounds[k - 1], bounds[k], comments, drop[k - 1]);

    // Each chunk in place at its own start (the pass never writes ahead of
    // what it read), then the pieces moved together.
    std::vector<std::size_t> written(chunks);
    const comment_range* last = comments.data() + comments.size() - 1;
    detail::run_chunks(chunks, [&](std::size_t k) {
        written[k] = strip_range(text, bounds[k], bounds[k + 1], text + bounds[k], drop[k] != 0,
                                 comment_at_or_after(comments, bounds[k]), last);
    });
    std::size_t out = written[0];
    for (std::size_t k = 1; k < chunks; ++k) {
        std::memmove(text + out, text + bounds[k], written[k]);
        out += written[k];
    }
    text[out] = '\0';
    return out;
}

}  // namespace velkor
