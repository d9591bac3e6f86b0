// How a document's bytes become the program's single-byte text. The
// beginning of the file decides, as the viewer always did for UTF-8, with
// the reading XML itself prescribes where the old rule read nothing: a
// document that names no encoding is UTF-8 if its bytes are, a declared
// ISO-8859-2 is converted to Windows-1250, and a byte-order mark tells
// UTF-16.
#pragma once
#include <cstddef>
#include <string_view>

namespace velkor {

// Bytes of the file's beginning that are looked at for "UTF-8".
inline constexpr int document_head_size = 510;

enum class document_encoding {
    single_byte,  // taken as it is: Windows-1250
    utf8,         // decoded by the UTF-8 decoder
    iso8859_2,    // converted to Windows-1250
    utf16_le,     // by its byte-order mark FF FE
    utf16_be,     // by its byte-order mark FE FF
};

// The value of the encoding declaration of the XML declaration that opens
// the text (after a UTF-8 byte-order mark), or "" when there is none.
std::string_view declared_encoding(std::string_view text);

// The encoding of a document's bytes, in this order: a UTF-16 byte-order
// mark; an encoding declaration naming ISO-8859-2; "UTF-8" anywhere in the
// first document_head_size bytes, in any letter case; no encoding declared
// and the bytes (up to the first NUL) well-formed UTF-8 (plain ASCII too,
// which the decoder leaves as it is); otherwise the bytes as they are.
document_encoding detect_encoding(const char* bytes, std::size_t length);

// Converts the bytes in place into the single-byte text, NUL-terminated at
// its first NUL: the buffer holds length + 1 bytes. Returns the text's
// length. A big document is decoded on all cores.
std::size_t convert_document(char* bytes, std::size_t length, document_encoding encoding);

}  // namespace velkor
