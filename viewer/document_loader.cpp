#include "viewer/document_loader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "fileio/files.h"
#include "platform/file_constants.h"
#include "text/hun_case.h"
#include "text/utf8_decode.h"
#include "viewer/outline_builder.h"

namespace velkor {
namespace {

constexpr int document_line_size = 512;

// Room for size + 2 bytes, or null when the machine cannot give it.
std::unique_ptr<char[]> text_buffer(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - 2) return nullptr;
    return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(size) + 2]);
}

// Whether the first bytes of the text name UTF-8, in any letter case.
bool head_names_utf8(const char* text, std::uint32_t length) {
    char head[document_head_size + 2];
    std::size_t n = 0;
    while (n < length && n < document_head_size && text[n] != '\0') {
        head[n] = text[n];
        ++n;
    }
    head[n] = '\0';
    hun_upper(head);
    return std::strstr(head, "UTF-8") != nullptr;
}

NodeHandle load_open_file(OutlineSink& sink, files& file) {
    // A 32-bit size cannot say how big a file of 4 GiB or more is, and
    // reading the first (size modulo 4 GiB) bytes would show a cut document
    // as if it were whole: such a file gives an empty outline.
    platform::file_information information{};
    if (file.file_info(&information) && information.size_high != 0) {
        sink.clear_all();
        return NodeHandle();
    }
    const std::uint32_t size = file.file_length();
    std::unique_ptr<char[]> raw = size == INVALID_FILE_SIZE ? nullptr : text_buffer(size);
    if (!raw) {
        sink.clear_all();
        return NodeHandle();
    }
    std::uint32_t read = 0;
    if (size > 0 && !file.read_bytes(raw.get(), size, &read)) read = 0;
    raw[read] = '\0';  // from here on a NUL in the file ends the text

    if (!head_names_utf8(raw.get(), read)) return build_outline_in_place(sink, raw.get(), loader_depth_limit);

    const std::size_t length = std::strlen(raw.get());
    std::unique_ptr<char[]> decoded = text_buffer(length);
    if (!decoded) {
        sink.clear_all();
        return NodeHandle();
    }
    utf8_to_single_byte(decoded.get(), raw.get(), length);
    raw.reset();  // the document is not held twice while its outline is built
    return build_outline_in_place(sink, decoded.get(), loader_depth_limit);
}

}  // namespace

NodeHandle load_document(OutlineSink& sink, const char* path) {
    files file(path, document_line_size);
    if (!file.open(GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL))
        return NodeHandle();
    try {
        return load_open_file(sink, file);
    } catch (const std::bad_alloc&) {
        // The outline keeps what was built before the memory ran out.
        return NodeHandle();
    }
}

}  // namespace velkor
