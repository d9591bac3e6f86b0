// The public forms of the outline builder. The work is done in its units:
// the tag split (tag_split.h), where elements end (element_end.h), the
// element walk (element_walk.h) with the node lines (node_lines.h), and the
// document's top level (document_outline.h).
#include "viewer/outline_builder.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "viewer/document_outline.h"
#include "viewer/element_walk.h"
#include "viewer/tag_index.h"
#include "viewer/tag_split.h"
#include "viewer/testing.h"

namespace velkor {
namespace {

// Patterns are at most 511 characters plus their NUL, so a change of outline_buffer_size needs the
// same change in longest_key.
static_assert(detail::tag_index::longest_key == outline_buffer_size - 1, "every pattern of the buffers can be looked up");

// Gives build_document the caller's text, which stays const, and a separate working buffer that
// lives until the build returns.
NodeHandle build_copy(OutlineSink& sink, const char* text, std::int8_t depth_limit, bool use_index) {
    const std::string_view whole(text);
    std::unique_ptr<char[]> stripped;
    try {
        stripped.reset(new char[whole.size() + 2]);
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes the null handle instead of an exception; clearing the sink
        // keeps an earlier outline from passing for this text's.
        sink.clear_all();
        return NodeHandle();
    }
    return detail::build_document(sink, whole, stripped.get(), false, depth_limit, use_index);
}

}  // namespace

void split_tag(const char* source, char* tag_text, char* closing_pattern) {
    detail::tag_split split;
    detail::split_at(source, 0, std::strlen(source), split);
    // The + 1 takes the NUL along, so an empty tag still leaves a valid empty string.
    std::memcpy(tag_text, split.tag, split.tag_length + 1);
    std::memcpy(closing_pattern, split.close, split.close_length + 1);
}

NodeHandle build_node(OutlineSink& sink, NodeHandle parent, int& depth, std::string_view chunk, char* leaf_buffer,
                      std::int8_t depth_limit) {
    // Without a NUL, find gives npos and substr keeps the whole chunk; with one at index 4, the
    // walk gets just the first 4 characters.
    chunk = chunk.substr(0, chunk.find('\0'));
    return detail::element_walk(sink, chunk, leaf_buffer, depth_limit, depth, true).run(0, chunk.size(), parent);
}

NodeHandle build_outline(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    return build_copy(sink, text, depth_limit, true);
}

NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::int8_t depth_limit) {
    return build_outline_in_place(sink, text, std::strlen(text), depth_limit);
}

// Text and working buffer are the same memory here, which the true argument tells the build, so
// this form allocates no copy and the text must be writable.
NodeHandle build_outline_in_place(OutlineSink& sink, char* text, std::size_t length, std::int8_t depth_limit) {
    return detail::build_document(sink, std::string_view(text, length), text, true, depth_limit, true);
}

// Differs from build_outline only in passing false for use_index.
NodeHandle build_outline_unindexed(OutlineSink& sink, const char* text, std::int8_t depth_limit) {
    return build_copy(sink, text, depth_limit, false);
}

}  // namespace velkor
