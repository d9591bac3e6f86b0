// Str: the library's dynamic text, a heap buffer of Windows-1250 characters
// owned by the object alone, with a declared length.
//
// Every change of size allocates a new buffer of exactly the size needed
// (characters and the NUL) and frees the old one; shortening and in-place
// changes keep the buffer. Besides the usual operations it holds the
// business ones: a text that is a running total (+= and -= with numbers),
// fields filled on the left, the right or both sides, Hungarian casing,
// pictures, and CR LF separated lines. Ordering comparisons fold accented
// letters to their base letters unless SET_HUN_CMP starts with "0"; equality
// is always exact.
#pragma once
#include "text/char_tables.h"  // ansi_fold_table

namespace velkor {

// Negative, zero or positive, as the texts compare byte by byte (unsigned)
// after folding each byte through ansi_fold_table.
int compare_folded(const char* a, const char* b);

class Str {
public:
    Str();
    Str(const char* text);  // a null pointer gives the empty text
    Str(const Str& other);
    // A text of n characters to be written through at(): it reads as empty
    // until then (its positions are zero). A negative n counts as 0.
    explicit Str(int n);
    ~Str();

    Str& operator=(const Str& other);
    Str& operator=(const char* text);
    Str& operator=(int value);
    Str& operator=(long value);
    Str& operator=(long double value);  // format_fixed(value, 18, 5)
    // printf's "%WW.Df": WW the first two characters of SET_NUMLEN, D the
    // first of SET_DECIMAL (their leading digits; none give 0).
    Str& operator=(double value);

    // Concatenation. += Str adds the two declared lengths.
    Str& operator+=(const Str& other);
    Str& operator+=(const char* text);
    Str& operator+=(char c);
    // A running total: the text's number and the operand, written back.
    Str& operator+=(int value);    // leading integer, decimal text
    Str& operator+=(long value);
    Str& operator-=(int value);
    Str& operator-=(long value);
    Str& operator+=(double value);  // double precision, format_by_settings
    Str& operator-=(double value);
    Str& operator+=(long double value);  // parse_decimal, format_fixed(sum, 18, 5)
    Str& operator-=(long double value);

    bool operator==(const Str& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const Str& other) const;
    bool operator!=(const char* text) const;
    bool operator<(const Str& other) const;
    bool operator<(const char* text) const;
    bool operator<=(const Str& other) const;
    bool operator<=(const char* text) const;
    bool operator>(const Str& other) const;
    bool operator>(const char* text) const;
    bool operator>=(const Str& other) const;
    bool operator>=(const char* text) const;

    int text_length() const { return text_length_; }
    // Valid until the next operation that changes the object.
    const char* text() const { return text_; }
    // The character at i for 0 <= i < text_length(); for any other i a
    // terminating NUL, whose writes are discarded.
    char& at(int i);

    // Positions below 0 do not exist; a negative count, width or position
    // keeps, fills or cuts nothing.
    const char* substring(int start, int count);
    const char* keep_right(int n);
    const char* truncate(int pos);
    const char* pad_left(int w, char ch);
    const char* pad_right(int w, char ch);
    const char* center(int w, char ch);
    const char* fill(int w, char ch);
    Str& interleave(char ch);
    const char* to_upper();
    const char* to_lower();
    const char* trim_left();
    const char* trim_right();
    const char* trim();
    // The text through apply_picture (mode 0 applies the picture, any other
    // takes it off); at most 132 characters remain.
    const char* picture(const char* pic, int mode);
    const char* picture(const Str& pic, int mode);

    int find(const char* pattern) const;
    int find(const Str& pattern) const;
    int is_blank() const;
    int is_numeric() const;
    int to_int() const;
    long to_long() const;
    long double to_double() const;
    int count_lines() const;
    // The n-th CR LF separated line (from 1), in line_result: valid until the
    // next call for any Str.
    const char* line_at(int n) const;

    static constexpr int line_result_size = 512;

private:
    void replace_text(const char* bytes, long long length);  // a new buffer of exactly length + 1
    void adopt(char* fresh, int length);              // frees the old buffer
    enum class placement { left, middle, right, none };
    const char* field(int w, char ch, placement where);
    long long leading_integer() const;
    Str& set_integer(long long value);
    int ordering(const char* other) const;

    int text_length_;
    char* text_;

    static char line_result[line_result_size];
};

}  // namespace velkor
