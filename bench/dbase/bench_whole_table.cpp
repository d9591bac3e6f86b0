// The table engine's whole-table operations on a table of RECORDS records
// of 100 bytes (a 30-byte character key and 69 bytes of the rest), in one
// run:
//
// - sorting by the key, in place, with the folded and the plain comparison,
//   beside GNU sort (LC_ALL=C, keyed on the same 30 bytes of the same
//   records written as lines of 100 bytes) single-threaded and at its
//   default; each side a whole process, with its peak memory beside the
//   table's size;
// - 10,000 seeks of random keys on the sorted table (and 10,000 of keys that
//   are not there);
// - pack and append-from of the table at a tenth of RECORDS and at RECORDS,
//   per operation and per record, which shows whether they grow in
//   proportion to the table.
//
//     build/native/bench/dbase/bench_whole_table [RECORDS]   (default 1,000,000)
//
// The keys are names with numbers (names share their first bytes, as real
// ones do), in ASCII, so that both sorts put them in the same order, which
// the run checks. Every figure is the best of three runs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/timing.h"
#include "dbase/dbf.h"
#include "platform/file_ops.h"
#include "text/settings.h"

namespace fs = std::filesystem;
using namespace velkor;

namespace {

constexpr int key_width = 30;
constexpr int rest_width = 69;
constexpr int record_length = 1 + key_width + rest_width;
constexpr int seeks = 10000;

const std::vector<field_def> shape = {{"KEY", 'C', key_width, 0, nullptr}, {"REST", 'C', rest_width, 0, nullptr}};

// The records' bytes, deletion flags included, in a random order.
std::string records_of(int count) {
    static const char* const surnames[] = {"Kovacs", "Nagy", "Toth", "Szabo", "Horvath", "Varga", "Kiss",
                                           "Molnar", "Nemeth", "Farkas", "Balogh", "Papp", "Takacs", "Juhasz"};
    static const char* const given[] = {"Anna", "Bela", "Csaba", "Dora", "Erzsebet", "Ferenc", "Gabor",
                                        "Hajnalka", "Istvan", "Judit", "Katalin", "Laszlo", "Maria", "Zoltan"};
    std::mt19937 random(12);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * record_length);
    char record[record_length + 1];
    for (int i = 0; i < count; ++i) {
        std::snprintf(record, sizeof record, " %-*.*s%-*d", key_width, key_width,
                      (std::string(surnames[random() % 14]) + " " + given[random() % 14] + " " +
                       std::to_string(random() % 100000000))
                          .c_str(),
                      rest_width, i);
        bytes.append(record, record_length);
    }
    return bytes;
}

// A table holding the records, written as the engine lays them out.
void write_table(const std::string& path, const std::string& records) {
    dbf(path.c_str()).create(shape.data(), static_cast<int>(shape.size()));
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto count = static_cast<std::uint32_t>(records.size() / record_length);
    file.seekp(4);
    const char le[4] = {static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                        static_cast<char>(count >> 24)};
    file.write(le, 4);
    file.seekp(0, std::ios::end);
    file.write(records.data(), static_cast<std::streamsize>(records.size()));
}

// The same records as lines for GNU sort: the record without its flag, LF.
void write_lines(const std::string& path, const std::string& records) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t at = 0; at < records.size(); at += record_length) {
        out.write(records.data() + at + 1, record_length - 1);
        out.put('\n');
    }
}

// The engine's side, run in a child process: prints the seconds the
// operation took.
int engine_operation(const std::string& operation, const std::string& path, const std::string& other) {
    double elapsed = 0;
    dbf table(path.c_str());
    if (!table.open(1)) return 1;
    if (operation == "sort" || operation == "sort-plain") {
        setting_by_index(SET_HUN_CMP, operation == "sort" ? "1" : "0");
        int result = 0;
        elapsed = bench::seconds([&] { result = table.sort("KEY"); });
        if (!result) return 1;
    } else if (operation == "seek" || operation == "seek-absent") {
        static const int key[] = {0, -1};
        table.set_key_fields(key);
        const std::int32_t count = table.record_count();
        std::mt19937 random(5);
        std::vector<std::string> keys;
        for (int i = 0; i < seeks; ++i) {
            table.go_to(static_cast<std::int32_t>(random() % static_cast<unsigned>(count)) + 1);
            std::string k = table.field_text(0);
            if (operation == "seek-absent") k[key_width - 1] = '~';  // after every digit and space
            keys.push_back(k);
        }
        int found = 0;
        elapsed = bench::seconds([&] {
            for (const std::string& k : keys) found += table.seek(k.c_str()) != 0;
        });
        if (found != (operation == "seek" ? seeks : 0)) return 1;
    } else if (operation == "pack") {
        char name[512];
        int result = 0;
        elapsed = bench::seconds([&] { result = table.pack_copy(name, sizeof name); });
        if (!result) return 1;
        platform::delete_file(name);
    } else if (operation == "append-from") {
        int result = 0;
        elapsed = bench::seconds([&] { result = table.append_from(other.c_str()); });
        if (!result) return 1;
    } else {
        return 1;
    }
    std::printf("%.6f\n", elapsed);
    return 0;
}

struct figure {
    double wall = 1e9;      // the whole process
    double inside = 1e9;    // the operation, as the process timed it
    long peak_kib = 0;
    void take(const bench::child_result& r, double reported) {
        wall = std::min(wall, r.seconds);
        inside = std::min(inside, reported);
        peak_kib = std::max(peak_kib, r.peak_kib);
    }
};

double printed(const std::string& out) {
    std::ifstream in(out);
    double seconds = 0;
    in >> seconds;
    return seconds;
}

// The keys of a sorted table, in order; of sort's output lines the same.
std::vector<std::string> keys_in_table(const std::string& path) {
    const std::string bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::size_t start = 32 * (shape.size() + 1) + 2;
    std::vector<std::string> keys;
    for (std::size_t at = start; at + record_length <= bytes.size(); at += record_length)
        keys.push_back(bytes.substr(at + 1, key_width));
    return keys;
}
std::vector<std::string> keys_in_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) keys.push_back(line.substr(0, key_width));
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--operation")
        return engine_operation(argv[2], argv[3], argc > 4 ? argv[4] : "");
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    if (records < 10) {
        std::fprintf(stderr, "usage: bench_whole_table [RECORDS]   (at least 10)\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("velkor-bench-whole-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string self = argv[0];
    const std::string out = (dir / "printed").string();
    const std::string table = (dir / "t.dbf").string();
    const std::string unsorted = (dir / "unsorted.dbf").string();
    const std::string lines = (dir / "lines.txt").string();
    const std::string sorted_lines = (dir / "sorted.txt").string();

    const std::string data = records_of(records);
    write_table(unsorted, data);
    write_lines(lines, data);
    const double table_mib = static_cast<double>(fs::file_size(unsorted)) / (1 << 20);

    const auto engine = [&](const std::string& operation, const std::string& path, const std::string& other,
                            auto before) {
        figure f;
        for (int i = 0; i < 3; ++i) {
            before();
            const bench::child_result r = bench::run_child({self, "--operation", operation, path, other}, out);
            f.take(r, printed(out));
        }
        return f;
    };
    const auto fresh_table = [&] { fs::copy_file(unsorted, table, fs::copy_options::overwrite_existing); };
    const auto nothing = [] {};

    // Sorting.
    const figure folded = engine("sort", table, "", fresh_table);
    const figure plain = engine("sort-plain", table, "", fresh_table);
    const auto gnu = [&](const std::vector<std::string>& parallel) {
        figure f;
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> args = {"env", "LC_ALL=C", "sort", "-s", "-t", "\x01", "-k", "1.1,1.30"};
            args.insert(args.end(), parallel.begin(), parallel.end());
            args.insert(args.end(), {"-o", sorted_lines, lines});
            const bench::child_result r = bench::run_child(args);
            f.take(r, r.seconds);
        }
        return f;
    };
    const figure gnu_one = gnu({"--parallel=1"});
    const figure gnu_default = gnu({});
    if (keys_in_table(table) != keys_in_lines(sorted_lines)) {
        std::fprintf(stderr, "the engine and GNU sort disagree on the order\n");
        return 1;
    }

    // Seeking on the sorted table.
    const figure found = engine("seek", table, "", nothing);
    const figure absent = engine("seek-absent", table, "", nothing);

    // Pack and append-from at a tenth of the size and at the full size.
    const std::string small = (dir / "small.dbf").string();
    write_table(small, data.substr(0, static_cast<std::size_t>(records / 10) * record_length));
    const std::string target = (dir / "target.dbf").string();
    const auto empty_target = [&] { dbf(target.c_str()).create(shape.data(), static_cast<int>(shape.size())); };
    const figure pack_small = engine("pack", small, "", nothing);
    const figure pack = engine("pack", table, "", nothing);
    const figure append_small = engine("append-from", target, small, empty_target);
    const figure append = engine("append-from", target, table, empty_target);

    std::printf("table of %d records of %d bytes (%.1f MiB), sorted by a %d-byte key\n\n", records, record_length,
                table_mib, key_width);
    std::printf("%-40s %9s %11s %12s %10s\n", "sort (whole process)", "seconds", "inside", "peak MiB", "x table");
    const auto sort_line = [&](const char* what, const figure& f, bool inside) {
        std::printf("%-40s %8.3fs ", what, f.wall);
        if (inside)
            std::printf("%10.3fs", f.inside);
        else
            std::printf("%11s", "");
        std::printf(" %12.1f %10.2f\n", f.peak_kib / 1024.0, f.peak_kib / 1024.0 / table_mib);
    };
    sort_line("velkor sort, folded (SET_HUN_CMP 1)", folded, true);
    sort_line("velkor sort, plain (SET_HUN_CMP 0)", plain, true);
    sort_line("GNU sort --parallel=1 (LC_ALL=C)", gnu_one, false);
    sort_line("GNU sort, default threads (LC_ALL=C)", gnu_default, false);
    std::printf("%-40s %8.2fx\n", "velkor folded faster than sort -parallel=1", gnu_one.wall / folded.wall);
    std::printf("%-40s %8.2fx\n", "velkor folded faster than sort (default)", gnu_default.wall / folded.wall);

    std::printf("\n%-40s %9s %14s\n", "seek, 10,000 random keys", "seconds", "per seek");
    std::printf("%-40s %8.3fs %12.1fus\n", "present keys", found.inside, found.inside / seeks * 1e6);
    std::printf("%-40s %8.3fs %12.1fus\n", "absent keys", absent.inside, absent.inside / seeks * 1e6);

    std::printf("\n%-40s %12s %12s %12s %12s\n", "", "seconds", "per record", "seconds", "per record");
    std::printf("%-40s %25d %25d records\n", "", records / 10, records);
    const auto per_record = [&](const char* what, const figure& a, const figure& b) {
        std::printf("%-40s %11.3fs %10.2fus %11.3fs %10.2fus\n", what, a.inside, a.inside / (records / 10) * 1e6,
                    b.inside, b.inside / records * 1e6);
    };
    per_record("pack (a copy of the live records)", pack_small, pack);
    per_record("append-from (a table into an empty one)", append_small, append);
    fs::remove_all(dir);
    return 0;
}
