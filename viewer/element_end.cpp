#include "viewer/element_end.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velkor::detail {
namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

std::size_t element_ends::remembered_search::find(std::string_view text, std::string_view pattern, std::size_t from,
                                                  std::size_t end) {
    if (valid_ && pattern == pattern_ && from_ <= from) {
        if (found_ != npos && found_ >= from) return found_ + pattern.size() <= end ? found_ : npos;
        if (found_ == npos && end <= end_) return npos;
    }
    pattern_.assign(pattern);
    from_ = from;
    end_ = end;
    found_ = text.substr(0, end).find(pattern, from);
    valid_ = true;
    return found_;
}

element_ends::element_ends(std::string_view text, bool use_index) : text_(text) {
    if (use_index && text.size() < tag_index::none) {
        try {
            index_.build(text.data(), text.size());
            indexed_ = true;
        } catch (const std::bad_alloc&) {
            index_ = tag_index();  // the plain searches give the same results
        }
    }
}

std::size_t element_ends::root_end(std::string_view pattern, tag_split& split) {
    split_at(text_.data(), 0, text_.size(), split);
    if (tag_index::self_closing(text_, 0)) return split.source_length;
    const std::size_t first = find_first(pattern);
    if (first == npos) return npos;
    // A pattern of a cut name is not the tag's own: nothing to count.
    if (pattern != std::string_view(split.close, split.close_length)) return first + pattern.size();
    const std::size_t matched = nested_end(split, 0, text_.size());
    return (matched != npos && matched < text_.size() ? matched : first) + pattern.size();
}

// The first occurrence of a pattern in the text.
std::size_t element_ends::find_first(std::string_view pattern) {
    if (!indexed_ || !tag_index::is_key(pattern)) return text_.find(pattern);
    const std::uint32_t id = index_.find(pattern.data(), pattern.size());
    const std::uint32_t at = id == tag_index::none ? tag_index::none : index_.first_from(id, 0);
    return at == tag_index::none ? npos : at;
}

// The first occurrence of the split's closing pattern from pos inside the
// chunk ending at end (a regular tag's is looked up in nested_end).
std::size_t element_ends::find_close(const tag_split& split, std::size_t pos, std::size_t end) {
    const std::size_t length = split.close_length;
    const std::string_view pattern(split.close, length);
    // A pattern ends in a closing-tag key after its last "</" ("x</b/>"
    // after "<b/>x<b/>" ends in "</b/>"): its occurrences are those of the
    // key with the rest of the pattern right before them.
    const std::size_t key_at = pattern.rfind("</");
    if (!indexed_ || key_at == npos || !index_.is_key(pattern.substr(key_at)))
        return close_search_.find(text_, pattern, pos, end);
    const std::uint32_t id = index_.find(split.close + key_at, length - key_at);
    if (id == tag_index::none) return npos;
    for (std::uint32_t at = index_.first_from(id, pos + key_at); at != tag_index::none && at + length - key_at <= end;
         at = index_.next_after(id, at)) {
        if (std::memcmp(text_.data() + at - key_at, split.close, key_at) == 0) return at - key_at;
    }
    return npos;
}

std::size_t element_ends::nested_end(const tag_split& split, std::size_t pos, std::size_t end) {
    const std::size_t length = split.close_length;
    if (indexed_ && split.regular) {
        // The tag's own start key, and from it the closing key: one lookup
        // for the element.
        const std::uint32_t start_id = index_.find(split.tag, split.start_key_length);
        const std::uint32_t close_id = start_id == tag_index::none ? tag_index::none : index_.closing_of(start_id);
        if (close_id == tag_index::none) return npos;
        const std::uint32_t match = index_.matching_close(start_id, pos);
        if (match != tag_index::none && match + length <= end) return match;
        const std::uint32_t first = index_.first_from(close_id, pos);
        return first != tag_index::none && first + length <= end ? end : npos;
    }
    if (find_close(split, pos, end) == npos) return npos;
    // A tag text shorter than the pattern less one matches only where the
    // chunk ends right after it (the comparison meets both NULs).
    const std::size_t start_length = std::min(length - 1, split.tag_length);
    const bool short_tag = start_length < length - 1;
    const bool any_name_end = !short_tag && ends_name_or_tag(split.tag[start_length - 1]);
    const std::size_t compared = any_name_end ? start_length - 1 : start_length;
    long long count = 0;
    for (std::size_t k = pos; k < end; ++k) {
        const char c = text_[k];
        if (c == split.tag[0] && k + start_length <= end && std::memcmp(text_.data() + k, split.tag, compared) == 0 &&
            (any_name_end ? ends_name_or_tag(text_[k + compared]) : !short_tag || k + start_length == end) &&
            !tag_index::self_closing(text_, k))
            ++count;
        if (c == split.close[0] && k + length <= end && std::memcmp(text_.data() + k, split.close, length) == 0)
            --count;
        if (count == 0) return k;
    }
    return end;
}

std::size_t element_ends::self_closed_end(const tag_split& split, std::size_t pos, std::size_t end) {
    return slash_search_.find(text_, "/>", pos + split.source_length - 2, end);
}

}  // namespace velkor::detail
