// `files`: the library's handle on one disk file. It keeps a path, opens the
// file with Windows access, sharing and creation options, and offers byte
// reads and writes at the current position, positioning, byte-range locks,
// and text read line by line forwards and backwards.
//
// Two optional transformations sit on the byte path: a repeating XOR key on
// every raw read and write (set_key), and a converting write mode
// (utf8_mode) that writes Windows-1250 text as UTF-8 with '&' as "&#38;".
//
// Nothing is ever shown or thrown: results are 1 for success and 0 for
// failure unless stated, plus the two flags at_end and at_start, which read
// both as fields and as calls (f.at_end and f.at_end()).
#pragma once
#include <cstdint>

#include "platform/file.h"

namespace velkor {

// Applies `key` to `count` bytes of `buffer`: byte i is XORed with key byte
// i modulo the key's length. A null or empty key changes nothing; applying a
// key twice restores the data. Returns the buffer.
char* xor_with_key(char* buffer, std::uint32_t count, const char* key);

class files {
public:
    // A flag that callers read and set as an int field and may also ask as
    // an operation.
    struct flag {
        int value = 0;
        constexpr operator int() const { return value; }
        constexpr int operator()() const { return value; }
        constexpr flag& operator=(int v) {
            value = v;
            return *this;
        }
    };

    static constexpr int path_size = 256;
    static constexpr int separator_size = 10;
    static constexpr int utf8_char_count = 51;

    // Remembers `path` (see file_path) and allocates an empty line buffer of
    // line_size + 3 bytes; opens nothing. A negative line size counts as 0.
    files(const char* path, int line_size);
    ~files();  // closes the file if open, frees the buffers
    files(const files&) = delete;
    files& operator=(const files&) = delete;

    // Opens file_path with CreateFileA's arguments (access, share mode,
    // creation disposition, flags and attributes). On failure handle is null,
    // at_start = at_end = 1, result 0. On success, when the file is empty,
    // at_start = at_end = 1; otherwise the flags stay as they were. A handle
    // still open is closed first; a path too long for file_path never opens.
    int open(std::uint32_t access, std::uint32_t share_mode, std::uint32_t creation_disposition,
             std::uint32_t flags_and_attributes);
    // Opens the existing file_path for reading only, for a reader that
    // takes no locks (platform::file_system::open_for_reading). Results and
    // flags as for open.
    int open_for_reading(std::uint32_t share_mode, std::uint32_t flags_and_attributes);
    // 0 when nothing is open; otherwise closes, handle null, the system's result.
    int close();
    // Closes and takes another path.
    void attach(const char* new_path);

    // The new position, or INVALID_SET_FILE_POINTER (-1); `method` is
    // FILE_BEGIN, FILE_CURRENT or FILE_END.
    std::uint32_t seek(std::int32_t distance, std::uint32_t method);
    std::uint32_t position();
    // The file's size (low 32 bits); INVALID_FILE_SIZE when not open.
    std::uint32_t file_length();

    // Reads `count` bytes at the position into `buffer` (fewer only where the
    // file ends) and XORs them with the key (from its first byte on every
    // call). At or beyond the end nothing is read: at_end = 1, *bytes_read =
    // 0, result 0. `bytes_read` may be null.
    int read_bytes(void* buffer, std::uint32_t count, std::uint32_t* bytes_read);
    // Raw mode: XORs the caller's bytes with the key in place (they stay so)
    // and writes them. Converting mode: writes the converted text, never
    // touching the caller's bytes; *bytes_written is the converted count.
    int write_bytes(void* buffer, std::uint32_t count, std::uint32_t* bytes_written);
    int write_bom();
    // The whole file from offset 0, NUL-terminated, in a new buffer of size + 1
    // bytes that the caller frees with delete[]; null on failure. Leaves the
    // position at the end.
    char* read_all();

    // count >= 0: reads max(count, 1) lines forwards (stopping at the end) and
    // returns the last; count < 0: |count| lines backwards (stopping at the
    // start; at the start one line forwards). With SET_OEMTOANSI not 0 the
    // line is converted from the DOS to the Windows code page. `buffer` needs
    // line_size + 1 bytes; it is returned.
    char* read_lines(int count, char* buffer);
    // The next line without its separator into `buffer` (maximum + 1 bytes);
    // a longer line comes in pieces of `maximum` bytes. 0 when no line could
    // be read: at the end (at_end = 1), on a failed read (the position
    // unchanged) and for a maximum below 1. *bytes_read: how far the
    // position moved (the line and its separator).
    int read_next_line(char* buffer, int maximum, std::uint32_t* bytes_read);
    // The line before the position into `buffer` (maximum + 1 bytes), which is
    // returned; the position moves to that line's start, *bytes_read tells
    // how far. Empty at the start (at_start = 1). A line longer than
    // `maximum` comes in pieces, last first.
    char* read_prev_line(char* buffer, int maximum, std::uint32_t* bytes_read);
    // The number of lines from the position to the end (a last line without
    // separator counts); the position and the flags are left as they were.
    int line_count();
    // The copy of the last line read.
    char* last_line();

    // 0 for an empty text or one of 10 or more characters (the separator stays).
    int set_separator(const char* text);
    // A copy becomes the key; null or empty switches the XOR off.
    void set_key(const char* text);

    // Exclusive, non-blocking byte-range locks; lock_offset remembers the
    // offset of the last request.
    int lock(std::uint32_t offset, std::uint32_t count);
    int unlock(std::uint32_t offset, std::uint32_t count);

    int file_info(platform::file_information* information);
    std::uint32_t file_type();

    // The fields, public as callers read and set them.
    int utf8_mode = 0;                       // 0 raw writes; else converting writes
    platform::file_handle handle = nullptr;  // null when closed
    int lock_offset = 0;                     // offset of the last lock or unlock
    flag at_end;                             // a read met the end; failed open; empty file
    flag at_start;                           // failed open; empty file; backward read at 0
    char separator[separator_size];          // the line separator, CR LF by default
    char bom[4];                             // EF BB BF
    unsigned char utf8_chars[utf8_char_count + 1];  // what the converting mode encodes
    unsigned char utf8_pairs[utf8_char_count][2];   // their UTF-8 forms, position by position
    int separator_length = 2;
    char file_path[path_size];               // at most 255 characters
    char* line_buffer = nullptr;             // line_size + 3 bytes, owned
    int line_size = 0;
    char* key = nullptr;                     // owned; null: no XOR
    int key_length = 0;

private:
    void take_path(const char* path);
    // The flags and the result of an open that set handle (null: failed).
    int opened();
    int effective_separator_length() const;
    bool transfer_in(char* buffer, std::uint32_t count, std::uint32_t* done);
    int write_converted(const unsigned char* source, std::uint32_t count, std::uint32_t* bytes_written);
    void keep_line(const char* line);

    bool path_too_long_ = false;
};

}  // namespace velkor
