#include "archive/arc_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "archive/arc_format.h"
#include "archive/block_encoder.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "platform/codepage.h"
#include "platform/error_box.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor {

namespace {

// The temporary archive of the running command. A command removes its own on
// failure; the exit handler is the last resort for one that never returned.
std::FILE* temp_stream = nullptr;
std::string temp_path;

void remove_temp() {
    if (temp_stream) std::fclose(temp_stream);
    temp_stream = nullptr;
    if (!temp_path.empty()) platform::remove_file(temp_path.c_str());
    temp_path.clear();
}

void close_files() {
    if (arc.file && !arc.to_stdout) std::fclose(arc.file);
    if (arc.archive) std::fclose(arc.archive);
    arc.file = arc.archive = nullptr;
    arc.to_stdout = false;
    arc.new_archive = nullptr;  // temp_stream, closed by its owner
}

void open_temp(const char* archive_path) {
    static bool handler_registered = false;
    if (!handler_registered) handler_registered = std::atexit(remove_temp) == 0;
    temp_stream = platform::create_temp_beside(archive_path, temp_path);
    if (!temp_stream) {
        temp_path.clear();
        arc_raise("Nem tudom megnyitni az ideiglenes fájlt."_w1250);
    }
    arc.new_archive = temp_stream;
}

// Closes the new archive and moves it over the old one.
void commit_temp(const char* archive_path) {
    const unsigned char end_mark[2] = {0, 0};
    std::fwrite(end_mark, 1, 2, temp_stream);
    const bool failed = std::ferror(temp_stream) != 0;
    const bool closed = std::fclose(temp_stream) == 0;
    temp_stream = nullptr;
    arc.new_archive = nullptr;
    if (failed || !closed) arc_raise("Írási hiba!"_w1250);
    // Windows cannot replace a file that is still open.
    if (arc.archive) std::fclose(arc.archive);
    arc.archive = nullptr;
    if (!platform::replace_file(temp_path.c_str(), archive_path)) arc_raise("Írási hiba!"_w1250);
    temp_path.clear();
}

void arc_store() {
    arc.uncompressed_size = 0;
    arc.crc = 0xFFFF;
    unsigned char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, arc.file)) > 0;) {
        crc16_write(buffer, n, arc.new_archive);
        arc.uncompressed_size += static_cast<std::uint32_t>(n);
    }
    arc.compressed_size = arc.uncompressed_size;
}

bool seek_to(std::FILE* f, long position) { return std::fseek(f, position, SEEK_SET) == 0; }

// Adds the file of the current name (the argument for A, the member's lowered
// base name for R) as a new member under that name.
int arc_add(int replace) {
    arc.file = platform::open_stream(arc.name, "rb");
    if (!arc.file) return 0;
    if (replace) arc_skip_data();
    char* const name = arc.name_field();
    std::memmove(name, arc.name, std::strlen(arc.name) + 1);
    arc.name = name;

    const long header_pos = std::ftell(arc.new_archive);
    arc.header_size = static_cast<unsigned>(std::strlen(name)) + arc_header_fixed;
    arc.method = 1;
    arc_write_header();
    const long data_pos = std::ftell(arc.new_archive);

    arc.compressed_size = arc.uncompressed_size = 0;
    incompressible = false;
    arc.crc = 0xFFFF;
    compress_member();
    if (incompressible) {
        arc.method = 0;
        std::rewind(arc.file);
        if (!seek_to(arc.new_archive, data_pos)) arc_raise("Írás hiba!"_w1250);
        arc_store();
    }
    arc.file_crc = static_cast<std::uint16_t>(arc.crc ^ 0xFFFF);
    std::fclose(arc.file);
    arc.file = nullptr;

    arc_stamp_header();
    if (!seek_to(arc.new_archive, header_pos)) arc_raise("Írás hiba!"_w1250);
    arc_write_header();
    std::fseek(arc.new_archive, 0, SEEK_END);
    return 1;
}

void arc_extract(int to_file) {
    if (to_file) {
        const char* name = arc.name;
        while (!(arc.file = platform::open_stream(name, "wb"))) {
            if (arc_read_line(arc.name_field(), arc_max_name) == 0) {
                arc_skip_data();
                return;
            }
            name = arc.name_field();
        }
    } else {
        arc.file = stdout;
        arc.to_stdout = true;
    }

    arc.crc = 0xFFFF;
    bool written = true;
    if (arc.method == 1) {
        expand_member();
    } else if (arc.method == 0) {
        unsigned char buffer[4096];
        for (std::uint32_t left = arc.compressed_size; left > 0;) {
            const std::size_t n = left < sizeof buffer ? left : sizeof buffer;
            if (std::fread(buffer, 1, n, arc.archive) != n) arc_raise("Olvasási hiba!"_w1250);
            crc16_write(buffer, n, arc.file);
            if (to_file) std::fputc('.', stderr);
            left -= static_cast<std::uint32_t>(n);
        }
    } else {
        arc_skip_data();
        written = false;
    }

    if (to_file) {
        const bool closed = std::fclose(arc.file) == 0;
        arc.file = nullptr;
        if (!closed) arc_raise("Írás hiba!"_w1250);
    } else {
        std::fflush(stdout);
        arc.file = nullptr;
        arc.to_stdout = false;
    }
    // A damaged member must not pass for a good one.
    if (written && static_cast<std::uint16_t>(arc.crc ^ 0xFFFF) != arc.file_crc) arc_raise("CRC hiba!"_w1250);
}

bool has_wildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

int run(int argc, char* argv[]) {
    platform::ansi_lower(argv[3]);
    char letter[2] = {argv[1][0], 0};
    platform::ansi_upper(letter);
    const char command = letter[0];
    if (argv[1][0] == 0 || argv[1][1] != 0 || !std::strchr("AXRDPL", command)) arc_raise("Hibás parancs: 1"_w1250);

    bool wildcards = false;
    for (int i = 3; i < argc; ++i) wildcards = wildcards || has_wildcard(argv[i]);
    if (command == 'A' && wildcards) arc_raise("A 'joker' karakter nem megengedett 'a'"_w1250);
    const int nfiles = wildcards ? -1 : argc - 3;

    const char* archive_path = argv[2];
    arc.archive = platform::open_stream(archive_path, "rb");
    if (!arc.archive && command != 'A') arc_raise("Nem tudom megnyitni a fájlt 2"_w1250);
    if (std::strchr("ARD", command)) open_temp(archive_path);

    crc16_make_table();
    int count = 0;
    bool done = false;

    if (command == 'A') {
        for (int i = 3; i < argc; ++i) {
            bool repeated = false;
            for (int j = 3; j < i && !repeated; ++j) repeated = std::strcmp(argv[i], argv[j]) == 0;
            if (repeated) continue;
            // A name the header cannot hold is left out like a file that cannot be opened.
            const bool fits = std::strlen(argv[i]) <= static_cast<std::size_t>(arc_max_name);
            if (fits) arc.name = std::strcpy(arc.name_field(), argv[i]);
            if (fits && arc_add(0)) ++count;
            else argv[i][0] = 0;
        }
        done = count == 0 || !arc.archive;
    }

    while (!done && arc_read_header()) {
        const bool found = arc_search(argc, argv) != 0;
        switch (command) {
        case 'A':
        case 'D':
            if (found) {
                arc_skip_data();
                if (command == 'D') ++count;
            } else {
                arc_copy_member();
            }
            break;
        case 'R':
            if (found && arc_add(1)) ++count;
            else arc_copy_member();
            break;
        case 'X':
        case 'P':
            if (found) {
                arc_extract(command == 'X');
                done = ++count == nfiles;
            } else {
                arc_skip_data();
            }
            break;
        case 'L':
            if (found) done = ++count == nfiles;
            arc_skip_data();
            break;
        }
    }

    if (temp_stream) {
        if (count != 0) commit_temp(archive_path);
        else remove_temp();
    }
    close_files();
    return 1;
}

}  // namespace

int arc_match(const char* name, const char* pattern) {
    for (;;) {
        while (*pattern == '*' || *pattern == '?') {
            if (*pattern++ == '*') {
                while (*name && *name != *pattern) ++name;
            } else {
                if (!*name) return 0;
                ++name;
            }
        }
        if (*name != *pattern) return 0;
        if (!*name) return 1;
        ++name;
        ++pattern;
    }
}

int arc_search(int argc, char* argv[]) {
    for (int i = 3; i < argc; ++i)
        if (arc_match(arc.name, argv[i])) return 1;
    return 0;
}

int arc_read_line(char* buffer, int limit) {
    int n = 0;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        if (n < limit) buffer[n++] = static_cast<char>(c);
    buffer[n] = 0;
    return n;
}

namespace {

int fail(const char* message) {
    remove_temp();
    close_files();
    platform::error_box("Tömörítő hiba!"_w1250, message);
    return 0;
}

}  // namespace

int arc_command(int argc, char* argv[]) {
    if (argc < 4) return 0;
    try {
        return run(argc, argv);
    } catch (const arc_error& e) {
        return fail(e.message);
    } catch (const std::bad_alloc&) {
        return fail("Kevés a memória."_w1250);
    }
}

}  // namespace velkor
