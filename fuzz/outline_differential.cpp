// The outline builder against its plain model over any bytes: the first byte
// chooses the depth limit (high four bits) and an insertion that fails (low
// four bits, 0 for none), the rest up to its first zero is the document.
// Any difference in the layout pass, the calls on the sink, the nodes, the
// returned node, a search result or a level built alone aborts. Keep inputs small (-max_len=4096 or so): the model is
// quadratic.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/viewer/outline_compare.h"

using namespace velkor;
using namespace velkor::test;

namespace {

void fail(const std::string& what) {
    std::fprintf(stderr, "outline mismatch: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::int8_t limits[16] = {8, 0, 1, 8, 2, 7, 8, 9, 126, 127, -128, -1, -2, 8, 5, 8};
    const std::int8_t depth_limit = limits[data[0] >> 4];
    const long long fail_once_after = (data[0] & 15) == 0 ? -1 : (data[0] & 15) - 1;
    const std::string text = std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str();

    recording_outline model;
    const std::string m = builder_mismatch(text, depth_limit, fail_once_after, model);
    if (!m.empty()) fail(m);

    const memory_outline& outline = model.outline;
    std::vector<NodeHandle> starts = {outline.first_top()};
    if (outline.size() > 1) starts.push_back(memory_outline::handle_of(outline.size() / 2));
    std::vector<std::string> patterns = {"", "A", "<", " : ", "/>"};
    if (outline.size() > 0) {
        std::string piece(outline.text(outline.size() - 1).substr(0, 8));
        platform::ansi_upper(piece.data());
        patterns.push_back(piece);
    }
    const std::string s = search_mismatch(outline, starts, patterns);
    if (!s.empty()) fail(s);

    // One level alone: over the bytes as they are, and from the first tag
    // after the layout pass.
    std::string l = level_mismatch(text, depth_limit);
    if (!l.empty()) fail(l);
    const std::string stripped = outline_reference_detail::strip_layout(text.c_str());
    const std::size_t at = stripped.find('<', 1);
    l = at == std::string::npos ? std::string() : level_mismatch(stripped.substr(at), depth_limit);
    if (!l.empty()) fail(l);
    return 0;
}
