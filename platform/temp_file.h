// File streams by library paths, and the safe replacement of a file: a new
// version is written to a temporary file beside it and then moved over it in
// one step, so that a reader sees the old file or the new one, never a part.
//
// Paths are Windows-1250 texts; `\` and `/` both separate folders.
#pragma once
#include <cstdio>
#include <string>

namespace velkor::platform {

// fopen by a library path and an fopen mode; null when it cannot be opened.
std::FILE* open_stream(const char* path, const char* mode);

// Creates a new empty file in the folder of `beside` (the current folder
// when it names none) under a name no other process can guess or has taken,
// with the access rights of `beside` when that exists, and opens it for
// binary writing. Returns the stream and sets `path`; null
// when no file could be created. The file is the caller's to remove.
std::FILE* create_temp_beside(const char* beside, std::string& path);

// Moves the file `from` to `to` in one step, replacing a file `to`. On
// failure both files stay as they were.
bool replace_file(const char* from, const char* to);

// Deletes a file; false when it could not.
bool remove_file(const char* path);

}  // namespace velkor::platform

namespace velkor::platform {

// Puts standard output in binary mode, so that bytes written to it arrive as
// they are (Windows would turn line feeds into CR LF).
void binary_stdout();

}  // namespace velkor::platform
