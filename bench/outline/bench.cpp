// outline_bench FILE...: loads each document as the viewer does into a sink
// that only counts, and prints the best time of a few runs.
#include <chrono>
#include <cstdio>

#include "viewer/document_loader.h"
#include "viewer/outline_sink.h"

namespace {

using namespace velkor;

// Builds no tree: insert_node and expand_node only count, so the time measured is the loader's own
// work plus these small calls. One sink serves all runs of a document, and clear_all sets nodes
// and expansions back to zero.
class counting_sink final : public OutlineSink {
public:
    void clear_all() override { nodes = expansions = 0; }
    NodeHandle insert_node(NodeHandle, const char* text, int, int, bool) override {
        // Reads the first byte, so text must not be null; adds one for a text that is not empty,
        // whatever its length.
        characters += static_cast<unsigned long long>(text[0] != '\0');
        return NodeHandle(++nodes);
    }
    void expand_node(NodeHandle) override { ++expansions; }
    void make_first_visible(NodeHandle) override {}

    unsigned long long nodes = 0;
    unsigned long long expansions = 0;
    unsigned long long characters = 0;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr int runs = 3;
    for (int i = 1; i < argc; ++i) {
        double best = 0;
        counting_sink sink;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            load_document(sink, argv[i]);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            // The first run always sets best, since no time could fall below its initial 0.
            if (run == 0 || took.count() < best) best = took.count();
        }
        std::printf("%s\t%.3f\t%llu\t%llu\n", argv[i], best, sink.nodes, sink.expansions);
    }
    return 0;
}
