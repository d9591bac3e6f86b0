// The decompressor of compressed members (method 1).
#pragma once

namespace velkor {

class arc_progress;
struct arc_header;

namespace detail {

class arc_stream;
class byte_sink;

// Decodes the member of `header` from the archive, which stands at its first
// data byte, until its uncompressed size is produced, and puts the bytes to
// `out`, with one progress step per 4096 bytes (none when progress is null);
// never more than that size, even when the stream holds more. The archive is
// left at the byte after the member's data. Bad code tables raise "Tábla
// hiba (n)"; a stream that needs bits past the member's data raises "Hibás
// tömörített adat!", a read that fails "Olvasási hiba!".
void expand_member(arc_stream& archive, const arc_header& header, byte_sink& out, arc_progress* progress);

}  // namespace detail
}  // namespace velkor
