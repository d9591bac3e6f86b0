// The document loader and the outline builder on any bytes: the input is
// written to a file and loaded as the viewer loads it, then built again
// without the tag index and into the listing writer, which must give the
// same outline, and searched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "viewer/document_loader.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_builder.h"
#include "viewer/outline_listing.h"
#include "viewer/tree_search.h"
#include "viewer/testing.h"

namespace {

void remove_document();

const std::string& document_path() {
    static const std::string path = [] {
        std::atexit(remove_document);
        return (std::filesystem::temp_directory_path() / ("velkor-fuzz-outline-" + std::to_string(getpid()) + ".xml"))
            .string();
    }();
    return path;
}

void remove_document() { std::remove(document_path().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkor;
    std::FILE* file = std::fopen(document_path().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    memory_outline loaded;
    const NodeHandle prolog = load_document(loaded, document_path().c_str());

    // The same text straight into the builder, with and without the index.
    const std::string text(reinterpret_cast<const char*>(data), size);
    memory_outline indexed;
    memory_outline plain;
    build_outline(indexed, text.c_str(), loader_depth_limit);
    build_outline_unindexed(plain, text.c_str(), loader_depth_limit);
    if (outline_listing(indexed) != outline_listing(plain)) __builtin_trap();

    // The listing written as the nodes arrive is the one of the outline.
    std::string written;
    listing_writer writer(listing_form::tsv, [&written](const char* bytes, std::size_t n) {
        written.append(bytes, n);
        return true;
    });
    build_outline(writer, text.c_str(), loader_depth_limit);
    if (!writer.finish() || written != outline_listing(indexed)) __builtin_trap();

    // A pattern from the input's last bytes, searched from the prolog.
    std::string pattern = text.substr(size > 3 ? size - 3 : 0);
    pattern = pattern.substr(0, pattern.find('\0'));
    search_nodes(loaded, prolog, pattern.c_str());
    return 0;
}
