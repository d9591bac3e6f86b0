// Pulling values out of texts exchanged with other programs: the text of a
// simple XML element, the value of a key=value line, the text between two
// markers, the fields of a delimited record; the last occurrence of a
// pattern and a binary search in a table of fixed-size records.
//
// Capacities count characters without the terminating zero, so an output
// buffer holds capacity + 1 bytes. Nothing reports an error: what is not
// found gives an empty output (or -1 from the searches).
#pragma once

namespace velkor {

// Tag names are matched literally, as "<tag>" and "</tag>", in buffers of
// this size: a tag name longer than max_tag_name (or a key longer than
// max_key_name) cannot be looked for and gives an empty output, rather than
// being cut to a name that would find another element.
inline constexpr int pattern_buffer_size = 128;
inline constexpr int max_tag_name = pattern_buffer_size - 4;  // "</" ">" and the zero
inline constexpr int max_key_name = pattern_buffer_size - 2;  // "=" and the zero

// The text between the first "<tag>" and the first "</tag>" (no attributes,
// nesting or entities); empty when either is missing, when the closing tag
// comes first, or when the value is longer than capacity.
char* element_text(const char* text, const char* tag, char* output, int capacity);

// As element_text, but a value in "<![CDATA[" gives the text after the
// wrapper up to its first ']' (empty when that is longer than capacity), and
// a value without the wrapper is cut to capacity.
char* element_cdata(const char* text, const char* tag, char* output, int capacity);

// The value of the first "key=" up to the next CR LF, with one pair of
// enclosing quotes removed; empty when the key or the line end is missing or
// the value is longer than capacity. The key is a plain substring (name also
// matches the end of username=).
char* key_value(const char* text, const char* key, char* output, int capacity);

// Removes the first and the last character when the text has at least two
// and both are a double quote or an apostrophe (not necessarily the same).
void strip_quotes(char* text);

// Copies source to destination without any '`' or '"'; they may be the same.
char* drop_quote_chars(const char* source, char* destination);

// From the first start marker (included) to the first end marker at or
// after it (excluded), when that is shorter than capacity; else empty.
char* text_between(const char* text, char* output, int capacity, const char* start_marker, const char* end_marker);

// Fields of a record split at the separator (a single character, given as a
// text). Every given output is emptied first; a null output is skipped and
// its field goes to the next given one. The first output must be given; it
// receives the whole text when there is no separator. The result counts the
// fields found, at most the number of outputs (0 for an empty separator).
// Each output needs room for the whole text.
int split_fields5(const char* text, const char* separator, char* out1, char* out2, char* out3, char* out4,
                  char* out5);
int split_fields10(const char* text, const char* separator, char* out1, char* out2, char* out3, char* out4,
                   char* out5, char* out6, char* out7, char* out8, char* out9, char* out10);

// Fields into outputs[0 .. count-1], emptied first. No separator (or an
// empty one) puts the whole text into the first output and gives 1. A
// trailing separator adds no empty field; fields beyond the last output are
// dropped. Returns the number of outputs filled (0 when count < 1). Each
// output needs room for the whole text.
int split_into(const char* text, const char* separator, char* const* outputs, int count);

// Position of the last occurrence of pattern in text, or -1; an empty
// pattern gives the text's length.
int last_index_of(const char* pattern, const char* text);

// Binary search in a table of records of record_size bytes, sorted ascending
// by a key of key_length characters at key_offset in each record (compared
// as unsigned bytes, up to a zero); last_index is the index of the last
// record. Returns the index of a record whose key equals key, or -1.
int search_records(int key_offset, const void* table, int key_length, int record_size, int last_index,
                   const char* key);

}  // namespace velkor
