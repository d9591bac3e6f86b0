/*
 * Composes leaf lines in two fixed buffers: an element's content is flattened into the leaf
 * buffer, joined to its tag in the line buffer and handed to the shared insert step. Text between
 * siblings goes straight into the line buffer, which every insertion overwrites.
 */
#include "viewer/node_lines.h"

#include <algorithm>
#include <cstring>

namespace velkor::detail {

std::size_t node_lines::element_text(std::string_view content) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < content.size() && n < leaf_text_limit) {
        if (content[i] != '<') {
            // A run of text at once, up to the next tag or as much as fits.
            const std::string_view room = content.substr(i, leaf_text_limit - n);
            // Without a further tag find gives npos, and min turns that into all of room, which is
            // already cut to what the leaf still takes: with 250 of 256 characters used, at most 6
            // are copied.
            const std::size_t run = std::min(room.find('<'), room.size());
            std::memcpy(leaf_ + n, room.data(), run);
            n += run;
            i += run;
            continue;
        }
        // Tested before the tag case, because a section's text may itself hold '<' and '>'.
        if (starts_cdata(content.substr(i))) {
            const std::size_t from = i + cdata_open.size();
            const std::size_t close = std::min(content.find("]]>", from), content.size());
            const std::size_t taken = std::min(close - from, leaf_text_limit - n);
            std::memcpy(leaf_ + n, content.data() + from, taken);
            n += taken;
            // For an unclosed section this lands 3 past the content's end, and the loop condition
            // stops there.
            i = close + 3;
            continue;
        }
        // A tag through its '>' as the tag walk reads it (a '>' in a quoted
        // value does not end it), or to the content's end.
        split_at(content.data(), i, content.size(), inner_);
        i += inner_.source_length;
    }
    leaf_[n] = '\0';
    return n;
}

NodeHandle node_lines::insert_text_leaf(NodeHandle parent, const tag_split& split, std::string_view content) {
    const std::size_t leaf_length = element_text(content);
    std::size_t n = 0;
    auto append = [&](const char* part, std::size_t length) {
        // Cutting each part to the space left keeps n from passing line_limit, so the subtraction
        // cannot wrap.
        length = std::min(length, line_limit - n);
        std::memcpy(line_ + n, part, length);
        n += length;
    };
    append(split.tag, split.tag_length);
    append(" : ", 3);
    append(leaf_, leaf_length);
    line_[n] = '\0';
    return insert(parent, line_, n, image_item, false);
}

NodeHandle node_lines::insert_text(NodeHandle parent, std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_white(text[begin])) ++begin;
    while (end > begin && is_white(text[end - 1])) --end;
    // Text of white space alone gives n = 0, and a leaf with an empty line is still inserted.
    const std::size_t n = std::min(end - begin, line_limit);
    std::memcpy(line_, text.data() + begin, n);
    line_[n] = '\0';
    return insert(parent, line_, n, image_item, false);
}

}  // namespace velkor::detail
