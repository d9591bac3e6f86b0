#define _CRT_RAND_S
#include <windows.h>

#include <stdlib.h>

#include <cstdio>

#include "platform/temp_file.h"

namespace velkor::platform {

namespace {

// Keeps the separator: "C:\a\b.arc" gives "C:\a\", "C:b" gives "C:" and "b.arc" gives "".
std::string folder_of(const char* path) {
    const char* end = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') end = p + 1;
    return std::string(path, end);
}

}  // namespace

std::string path_in_any_case(const char* path) { return path; }

std::string final_path(const char* path) {
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    char buffer[MAX_PATH + 16];
    const DWORD n = GetFinalPathNameByHandleA(file, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    // A result that does not fit returns the size needed, not 0, so both cases fall back to the
    // path given.
    if (n == 0 || n >= sizeof buffer) return path;
    // "\\?\C:\..." and "\\?\UNC\server\...": the prefix that lifts the length limit.
    std::string final(buffer, n);
    // Tested before the shorter prefix, which matches too and would leave "UNC\server\...".
    if (final.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + final.substr(8);
    if (final.rfind("\\\\?\\", 0) == 0) return final.substr(4);
    return final;
}

std::string temp_name_beside(const char* beside) {
    unsigned int r[2];
    if (rand_s(&r[0]) != 0 || rand_s(&r[1]) != 0) return "";
    char name[32];
    std::snprintf(name, sizeof name, "~arc%08x%08x.tmp", r[0], r[1]);
    return folder_of(beside) + name;
}

void copy_access_rights(const char*, const char*) {}

// ReplaceFile keeps what the file replaced had beside its bytes. It is for
// a file only (Wine's replaces a folder too), and when it fails the
// replaced file is still there under its name, so a move does it then, as
// it does when there is no file to replace.
bool replace_file(const char* from, const char* to) {
    const DWORD attributes = GetFileAttributesA(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        ReplaceFileA(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool remove_file(const char* path) { return DeleteFileA(path) != 0; }

}  // namespace velkor::platform
