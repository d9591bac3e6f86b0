#include "viewer/document_loader.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "fileio/files.h"
#include "platform/file_constants.h"
#include "viewer/document_encoding.h"
#include "viewer/outline_builder.h"
#include "viewer/parallel_chunks.h"

namespace velkor {
namespace {

constexpr int document_line_size = 512;

// Room for size + 2 bytes, or null when the machine cannot give it.
std::unique_ptr<char[]> text_buffer(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - 2) return nullptr;
    return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(size) + 2]);
}

// A fresh buffer's pages come into being as they are first written, one
// fault at a time: for a big document the system's copy of the file would
// spend most of its time there. Touched first on all cores, the copy is a
// copy.
void touch_pages(char* buffer, std::size_t size) {
    constexpr std::size_t page = 4096;  // the smallest page there is
    const std::size_t chunks = detail::chunk_count(size);
    if (chunks < 2) return;
    detail::run_chunks(chunks, [&](std::size_t k) {
        const std::size_t end = k + 1 == chunks ? size : size / chunks * (k + 1);
        for (std::size_t at = size / chunks * k; at < end; at += page) buffer[at] = 0;
    });
}

NodeHandle empty_outline(OutlineSink& sink) {
    sink.clear_all();
    return NodeHandle();
}

NodeHandle load_open_file(OutlineSink& sink, files& file) {
    // A 32-bit size cannot say how big a file of 4 GiB or more is, and
    // reading the first (size modulo 4 GiB) bytes would show a cut document
    // as if it were whole: such a file gives an empty outline.
    platform::file_information information{};
    if (file.file_info(&information) && information.size_high != 0) return empty_outline(sink);
    const std::uint32_t size = file.file_length();
    // One buffer for the bytes and the text: every conversion shrinks it in
    // place, so a big document is not held twice.
    std::unique_ptr<char[]> text = size == INVALID_FILE_SIZE ? nullptr : text_buffer(size);
    if (!text) return empty_outline(sink);
    touch_pages(text.get(), size);
    std::uint32_t read = 0;
    if (size > 0 && !file.read_bytes(text.get(), size, &read)) read = 0;
    const std::size_t length = convert_document(text.get(), read, detect_encoding(text.get(), read));
    return build_outline_in_place(sink, text.get(), length, loader_depth_limit);
}

}  // namespace

NodeHandle load_document(OutlineSink& sink, const char* path) {
    files file(path, document_line_size);
    // An existing file only: the viewer never makes one. It only reads, and
    // at once: whoever else has the document open (an editor writing it)
    // may go on, and a document on read-only media opens as any other.
    if (!file.open_for_reading(document_share, FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL))
        return empty_outline(sink);
    try {
        return load_open_file(sink, file);
    } catch (const std::bad_alloc&) {
        // The outline keeps what was built before the memory ran out.
        return NodeHandle();
    }
}

}  // namespace velkor
