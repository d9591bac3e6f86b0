/*
 * Edits C strings inside the caller's own buffer and splits paths at the last backslash. The
 * functions that insert or replace text by string build the whole result in a std::string and copy
 * it back only at the end, while the single-character and padding edits shift or fill the buffer
 * directly. Most return the buffer they wrote to, so calls can be nested. The string arrays are a
 * separate pair: what the allocator creates, its counterpart must release with the same count.
 */
#include "text/edit.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace velkor {
namespace {

// The length itself is accepted, so "abc" takes positions 0 to 3 and 3 appends.
bool within(const char* text, int position) {
    return position >= 0 && static_cast<std::size_t>(position) <= std::strlen(text);
}

[[noreturn]] void out_of_memory() { std::exit(99); }

}  // namespace

char* insert_char(char* text, int position, char ch) {
    if (!within(text, position)) return text;
    char* at = text + position;
    // The + 1 carries the terminator along; the ranges overlap, which memmove allows and memcpy
    // would not.
    std::memmove(at + 1, at, std::strlen(at) + 1);
    *at = ch;
    return text;
}

char* insert_text(char* text, int position, const char* inserted) {
    if (!within(text, position)) return text;
    // Built aside first: inserted may lie inside text.
    std::string result(text, static_cast<std::size_t>(position));
    result += inserted;
    result += text + position;
    std::memcpy(text, result.c_str(), result.size() + 1);
    return text;
}

char* replace_first(char* text, const char* search, const char* replacement) {
    const char* found = std::strstr(text, search);
    if (found == nullptr) return text;
    std::string result(text, static_cast<std::size_t>(found - text));
    result += replacement;
    // text is still unmodified here, so found, search and replacement may all point into it.
    result += found + std::strlen(search);
    std::memcpy(text, result.c_str(), result.size() + 1);
    return text;
}

char* set_length(char* text, int length, char fill) {
    if (length < 0) length = 0;
    const std::size_t wanted = static_cast<std::size_t>(length);
    const std::size_t current = std::strlen(text);
    if (current < wanted) std::memset(text + current, fill, wanted - current);
    // This one write cuts a longer text and also terminates the padding, which memset leaves open.
    text[wanted] = '\0';
    return text;
}

void backquote_to(char* text, char ch) { replace_char(text, '`', ch); }

char* replace_char(char* text, char a, char b) {
    // The terminator must survive, so a NUL is not replaceable.
    if (a == '\0') return text;
    for (char* p = text; *p != '\0'; ++p)
        if (*p == a) *p = b;
    return text;
}

int count_char(const char* text, char ch) {
    int count = 0;
    if (ch == '\0') return 0;
    for (; *text != '\0'; ++text) count += *text == ch;
    return count;
}

char* file_part(const char* path, char* output) {
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash != nullptr ? slash + 1 : path;
    // Supports output being path itself. In that case the directory is lost, so take dir_part into
    // another buffer first.
    std::memmove(output, name, std::strlen(name) + 1);
    return output;
}

char* dir_part(const char* path, char* output) {
    const char* slash = std::strrchr(path, '\\');
    // The + 1 keeps the backslash: "C:\a\b.txt" gives 5, hence "C:\a\".
    const std::size_t length = slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
    std::memmove(output, path, length);
    output[length] = '\0';
    return output;
}

int is_blank_text(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != ' ') return 0;
    return 1;
}

int not_flag(int x) { return x == 0 ? 1 : 0; }

char** new_string_array(int count, int size) {
    if (count < 0) count = 0;
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;  // room for "" at least
    char** array = new (std::nothrow) char*[static_cast<std::size_t>(count)];
    if (array == nullptr) out_of_memory();
    for (int i = 0; i < count; ++i) {
        // The trailing () zeroes the buffer, which makes each string empty.
        array[i] = new (std::nothrow) char[bytes]();
        if (array[i] == nullptr) out_of_memory();
    }
    return array;
}

// count must be the one given to new_string_array: a smaller one leaks buffers, a larger one
// deletes pointers beyond the array.
void free_string_array(char** array, int count) {
    if (array == nullptr) return;
    for (int i = 0; i < count; ++i) delete[] array[i];
    delete[] array;
}

}  // namespace velkor
