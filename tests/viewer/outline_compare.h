// Builds one document with the plain model and with the real builder (copy,
// in place, without the tag index) and says where their outlines differ:
// the calls each made on its sink, the nodes, the handle returned.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/outline_reference.h"
#include "viewer/memory_outline.h"
#include "viewer/layout_strip.h"
#include "viewer/outline_builder.h"
#include "viewer/parallel_chunks.h"
#include "viewer/tree_search.h"
#include "viewer/testing.h"

namespace velkor::test {

// A memory_outline that also keeps every call it was given, in order, and
// can fail insertions, so that the builder's failure paths are reached.
class recording_outline final : public OutlineSink {
public:
    struct call {
        char op;                // 'c' clear_all, 'i' insert_node, 'e' expand_node, 'v' make_first_visible
        std::uintptr_t node;    // the parent for insert_node
        std::uintptr_t result;  // insert_node's handle
        int image;
        int selected_image;
        bool has_children;
        std::string text;
        bool operator==(const call&) const = default;
    };

    memory_outline outline;
    std::vector<call> calls;

    // Every insertion fails after this many more successes (-1: never).
    void fail_after(long long successes) { fail_after_ = successes; }
    // Only the insertion after this many more attempts fails (-1: none).
    void fail_once_after(long long attempts) { fail_once_after_ = attempts; }

    void clear_all() override {
        calls.push_back({'c', 0, 0, 0, 0, false, {}});
        outline.clear_all();
    }
    NodeHandle insert_node(NodeHandle parent, const char* text, int image, int selected_image,
                           bool has_children) override {
        const NodeHandle h =
            fails_now() ? NodeHandle() : outline.insert_node(parent, text, image, selected_image, has_children);
        calls.push_back({'i', parent.value(), h.value(), image, selected_image, has_children, text});
        return h;
    }
    void expand_node(NodeHandle node) override {
        calls.push_back({'e', node.value(), 0, 0, 0, false, {}});
        outline.expand_node(node);
    }
    void make_first_visible(NodeHandle node) override {
        calls.push_back({'v', node.value(), 0, 0, 0, false, {}});
        outline.make_first_visible(node);
    }

private:
    bool fails_now() {
        if (fail_after_ == 0) return true;
        if (fail_after_ > 0) --fail_after_;
        return fail_once_after_ >= 0 && fail_once_after_-- == 0;
    }

    long long fail_after_ = -1;
    long long fail_once_after_ = -1;
};

inline std::string describe(const recording_outline::call& c) {
    std::string s(1, c.op);
    s += " node=" + std::to_string(c.node);
    if (c.op == 'i') {
        s += " -> " + std::to_string(c.result) + " image=" + std::to_string(c.image) + "/" +
             std::to_string(c.selected_image) + " children=" + std::to_string(c.has_children) + " text=[" + c.text +
             "]";
    }
    return s;
}

// "" when both outlines are the same, else what differs first.
inline std::string outline_mismatch(const recording_outline& expected, NodeHandle expected_result,
                                    const recording_outline& actual, NodeHandle actual_result) {
    const memory_outline& e = expected.outline;
    const memory_outline& a = actual.outline;
    if (e.index_of(expected_result) != a.index_of(actual_result) || expected_result.is_null() != actual_result.is_null())
        return "returned node " + std::to_string(e.index_of(expected_result)) + " vs " +
               std::to_string(a.index_of(actual_result));
    const std::size_t n = std::min(expected.calls.size(), actual.calls.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(expected.calls[i] == actual.calls[i]))
            return "call " + std::to_string(i) + ": " + describe(expected.calls[i]) + " vs " + describe(actual.calls[i]);
    }
    if (expected.calls.size() != actual.calls.size()) {
        const auto& longer = expected.calls.size() > n ? expected.calls : actual.calls;
        return "calls " + std::to_string(expected.calls.size()) + " vs " + std::to_string(actual.calls.size()) +
               ", first extra: " + describe(longer[n]);
    }
    if (e.size() != a.size()) return "nodes " + std::to_string(e.size()) + " vs " + std::to_string(a.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        const memory_outline::node& x = e.at(i);
        const memory_outline::node& y = a.at(i);
        if (e.text(i) != a.text(i) || x.parent != y.parent || x.depth != y.depth || x.image != y.image ||
            x.has_children != y.has_children || x.expanded != y.expanded || x.first_child != y.first_child ||
            x.next_sibling != y.next_sibling)
            return "node " + std::to_string(i) + " [" + std::string(e.text(i)) + "] vs [" + std::string(a.text(i)) + "]";
    }
    if (e.first_visible() != a.first_visible())
        return "first visible " + std::to_string(e.index_of(e.first_visible())) + " vs " +
               std::to_string(a.index_of(a.first_visible()));
    return std::string();
}

// Both sinks fail their insertion after fail_once_after attempts (-1: never).
inline void prepare(recording_outline& sink, long long fail_once_after) {
    if (fail_once_after >= 0) sink.fail_once_after(fail_once_after);
}

// "" when every form of the real builder gives the model's outline of text.
// The model builds into `model`, a fresh sink, which keeps its outline for
// further checks.
// `all_forms` false checks build_outline alone (each outline costs the
// sanitizer builds time).
inline std::string builder_mismatch(const std::string& text, std::int8_t depth_limit, long long fail_once_after,
                                    recording_outline& model, bool all_forms = true) {
    const std::string stripped = outline_reference_detail::strip_layout(text.c_str());
    std::string layout_out(text.size() + 2, '#');
    const std::size_t layout_length = strip_layout(text.c_str(), layout_out.data());
    if (layout_length != stripped.size() || std::string(layout_out.c_str()) != stripped)
        return "strip_layout: [" + stripped + "] vs [" + layout_out.c_str() + "]";

    prepare(model, fail_once_after);
    const NodeHandle expected = reference_build_outline(model, text.c_str(), depth_limit);

    recording_outline copy;
    prepare(copy, fail_once_after);
    const NodeHandle result = build_outline(copy, text.c_str(), depth_limit);
    std::string m = outline_mismatch(model, expected, copy, result);
    if (!m.empty()) return "build_outline: " + m;
    if (!all_forms) return std::string();

    // In place, as the loader builds: also with the passes over the text
    // split into chunks of a few bytes, as a big document's are.
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{5}}) {
        std::string buffer = text;
        recording_outline in_place;
        prepare(in_place, fail_once_after);
        if (chunk) set_chunking(chunk, false);
        const NodeHandle in_place_result = build_outline_in_place(in_place, buffer.data(), depth_limit);
        reset_chunking();
        m = outline_mismatch(model, expected, in_place, in_place_result);
        if (!m.empty()) return "build_outline_in_place" + std::string(chunk ? " in chunks: " : ": ") + m;
    }

    recording_outline plain;
    prepare(plain, fail_once_after);
    const NodeHandle plain_result = build_outline_unindexed(plain, text.c_str(), depth_limit);
    m = outline_mismatch(model, expected, plain, plain_result);
    if (!m.empty()) return "build_outline_unindexed: " + m;
    return std::string();
}

inline std::string builder_mismatch(const std::string& text, std::int8_t depth_limit = loader_depth_limit,
                                    long long fail_once_after = -1) {
    recording_outline model;
    return builder_mismatch(text, depth_limit, fail_once_after, model);
}

// "" when split_tag and build_node, given the chunk as it stands, do what
// the model's do.
inline std::string level_mismatch(const std::string& chunk, std::int8_t depth_limit) {
    char tag[outline_buffer_size];
    char close[outline_buffer_size];
    char model_tag[outline_buffer_size];
    char model_close[outline_buffer_size];
    std::size_t walked = 0;
    split_tag(chunk.c_str(), tag, close);
    outline_reference_detail::split_tag(chunk.c_str(), model_tag, model_close, walked);
    if (std::strcmp(tag, model_tag) != 0 || std::strcmp(close, model_close) != 0)
        return std::string("split_tag: [") + model_tag + "] [" + model_close + "] vs [" + tag + "] [" + close + "]";

    char leaf[leaf_text_limit + 1];
    recording_outline model;
    int model_depth = 0;
    const NodeHandle expected = reference_build_node(model, NodeHandle(), model_depth, chunk.c_str(), leaf, depth_limit);
    recording_outline actual;
    int depth = 0;
    const NodeHandle result = build_node(actual, NodeHandle(), depth, chunk, leaf, depth_limit);
    if (depth != 0 || model_depth != 0) return "depth counter not back at 0";
    // Both return a non-null marker when nothing failed; only nullness is
    // the same.
    if (expected.is_null() != result.is_null()) return "build_node: result null " + std::to_string(expected.is_null());
    const std::string m = outline_mismatch(model, NodeHandle(), actual, NodeHandle());
    return m.empty() ? m : "build_node: " + m;
}

// "" when search_nodes finds what the model search finds, for every start
// and pattern given.
inline std::string search_mismatch(const memory_outline& outline, const std::vector<NodeHandle>& starts,
                                   const std::vector<std::string>& patterns) {
    for (const NodeHandle start : starts) {
        for (const std::string& pattern : patterns) {
            const NodeHandle expected = reference_search_nodes(outline, start, pattern.c_str());
            const NodeHandle actual = search_nodes(outline, start, pattern.c_str());
            if (expected != actual)
                return "search [" + pattern + "] from " + std::to_string(outline.index_of(start)) + ": " +
                       std::to_string(outline.index_of(expected)) + " vs " + std::to_string(outline.index_of(actual));
        }
    }
    return std::string();
}

}  // namespace velkor::test
