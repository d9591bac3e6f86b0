// Editing NUL-terminated single-byte texts in place and splitting Windows
// paths. The functions that lengthen a text rely on the caller's buffer
// having room for the result; none of them knows the buffer's size.
#pragma once

namespace velkor {

// Inserts ch before position (0-based; the text's length appends); a
// position outside 0..length leaves the text unchanged.
char* insert_char(char* text, int position, char ch);
// The first position characters, then inserted, then the rest; a position
// outside 0..length leaves the text unchanged.
char* insert_text(char* text, int position, const char* inserted);
// Replaces the first occurrence of search (an empty one matches at the start).
char* replace_first(char* text, const char* search, const char* replacement);
// Cuts the text to length characters or pads it with fill up to length.
char* set_length(char* text, int length, char fill);
// Every backquote becomes ch.
void backquote_to(char* text, char ch);
// Every a becomes b.
char* replace_char(char* text, char a, char b);
int count_char(const char* text, char ch);

// The part after the last backslash (the whole path when there is none) and
// the part up to and including it (empty when there is none). The output
// may be the path's own buffer.
char* file_part(const char* path, char* output);
char* dir_part(const char* path, char* output);

// 1 when every character is a space (also for the empty text), else 0.
int is_blank_text(const char* text);
// 1 for 0, else 0.
int not_flag(int x);

// count buffers of size bytes each, all empty texts, released with
// free_string_array. When memory runs out the program ends at once with the
// exit code 99.
char** new_string_array(int count, int size);
void free_string_array(char** array, int count);

}  // namespace velkor
