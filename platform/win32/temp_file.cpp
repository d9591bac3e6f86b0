#define _CRT_RAND_S
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/temp_file.h"

namespace velkor::platform {

namespace {

std::string folder_of(const char* path) {
    const char* end = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') end = p + 1;
    return std::string(path, end);
}

}  // namespace

std::FILE* open_stream(const char* path, const char* mode) { return std::fopen(path, mode); }

std::FILE* create_temp_beside(const char* beside, std::string& path) {
    const std::string folder = folder_of(beside);
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned int r[2];
        if (rand_s(&r[0]) != 0 || rand_s(&r[1]) != 0) return nullptr;
        char name[32];
        std::snprintf(name, sizeof name, "~arc%08x%08x.tmp", r[0], r[1]);
        const std::string candidate = folder + name;
        const int fd = _open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* stream = _fdopen(fd, "wb");
        if (!stream) {
            _close(fd);
            DeleteFileA(candidate.c_str());
            return nullptr;
        }
        path = candidate;
        return stream;
    }
    return nullptr;
}

bool replace_file(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool remove_file(const char* path) { return DeleteFileA(path) != 0; }

}  // namespace velkor::platform

namespace velkor::platform {

void binary_stdout() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace velkor::platform
