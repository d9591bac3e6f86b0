// Small functions on NUL-terminated Windows-1250 texts: upper- and lower-case
// that know the Hungarian accented letters (taken from SET_HUN_LOWER and
// SET_HUN_UPPER on every call), space trimming, and character and substring
// helpers. None of them checks the caller's room: the caller provides it.
#pragma once

namespace velkor {

// Upper-/lower-case copy; source and destination may be the same text.
char* hun_upper_copy(const char* source, char* destination);
char* hun_upper(char* text);
char* hun_lower_copy(const char* source, char* destination);
char* hun_lower(char* text);

// "Space" is the byte 0x20 only. Source and destination may be the same.
char* trim_left_copy(const char* source, char* destination);
char* trim_right_copy(const char* source, char* destination);
char* trim_spaces(char* text);

// Writes a NUL at position n (no check against the length).
char* cut_at(char* text, int n);
// The last min(length, n) characters of the text, without a copy.
const char* right_part(const char* text, int n);
// 1 when the character occurs in the set before its NUL; NUL is never found.
int char_in_set(char c, const char* set);
// 0-based position of the first occurrence of pattern in text, or -1.
int find_text(const char* pattern, const char* text);
// Length of the common beginning of a and b when it is at least n, else -1.
int common_prefix(const char* a, const char* b, int n);
// Writes c into positions 0..n-1 (no NUL); nothing for n <= 0.
void fill_chars(char* buffer, int n, char c);
// Deletes every occurrence of c, in place.
char* remove_char(char* text, char c);

}  // namespace velkor
