// The table engine beside Debian's python3-dbf and GDAL's ogr2ogr, in one
// run, on tables of the same shape (10 fields: C, C, C, N, N, N, D, D, L, C):
//
// - appending RECORDS records (the engine under one table lock; python3-dbf
//   has no locks), reading them all with every field's text (the engine
//   with the table lock, as its whole-table operations take it, and without
//   a lock, reading every record and the record count afresh from the disk),
//   and updating 10,000 random records (the engine under a record lock
//   each); each side times its operation from inside a process of its own;
// - `velkor-dbf dump --csv` beside `ogr2ogr -f CSV` on the same table, both
//   timed as whole processes;
// - the engine's peak memory at a tenth of RECORDS and at RECORDS, which
//   shows whether it grows with the table.
//
//     build/native/bench/dbase/bench_dbase [RECORDS]     (default 100,000)
//
// Each engine figure is the best of three runs; python3-dbf runs once.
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

namespace fs = std::filesystem;
using namespace velkor;

namespace {

constexpr int updates = 10000;

const std::vector<field_def> shape = {
    {"NAME", 'C', 20, 0, nullptr}, {"CITY", 'C', 15, 0, nullptr}, {"STREET", 'C', 25, 0, nullptr},
    {"QTY", 'N', 8, 0, nullptr},   {"PRICE", 'N', 12, 2, nullptr}, {"RATE", 'N', 6, 3, nullptr},
    {"BORN", 'D', 8, 0, nullptr},  {"PAID", 'D', 8, 0, nullptr},  {"OK", 'L', 1, 0, nullptr},
    {"CODE", 'C', 6, 0, nullptr},
};

// The engine's side, run in a child process: prints the seconds taken.
int engine_operation(const std::string& operation, const char* path, int records) {
    volatile std::size_t sink = 0;
    double elapsed = 0;
    if (operation == "append") {
        dbf(path).create(shape.data(), static_cast<int>(shape.size()));
        dbf table(path);
        if (!table.open(1)) return 1;
        elapsed = bench::seconds([&] {
            char text[32];
            table.lock_file();
            for (int i = 0; i < records; ++i) {
                table.append_blank();
                std::snprintf(text, sizeof text, "Name %d", i);
                table.put_field(0, text);
                table.put_field(1, "Budapest");
                std::snprintf(text, sizeof text, "F\xF5 utca %d", i);
                table.put_field(2, text);
                std::snprintf(text, sizeof text, "%d", i);
                table.put_field(3, text);
                std::snprintf(text, sizeof text, "%d.%02d", i * 5 / 4, i * 125 % 100);
                table.put_field(4, text);
                table.put_field(5, "0.5");
                table.put_field(6, "20000101");
                table.put_field(7, "20240315");
                table.put_field(8, i % 2 == 0 ? "T" : "F");
                std::snprintf(text, sizeof text, "C%05d", i);
                table.put_field(9, text);
                table.write_record();
            }
            table.unlock();
        });
    } else if (operation == "read-locked" || operation == "read") {
        dbf table(path);
        if (!table.open(1) || (operation == "read-locked" && !table.lock_file())) return 1;
        elapsed = bench::seconds([&] {
            std::size_t total = 0;
            for (table.go_top(); !table.is_eof(); table.skip(1))
                for (int i = 0; i < table.field_count(); ++i) total += std::strlen(table.field_text(i));
            sink = total;
        });
    } else if (operation == "update") {
        dbf table(path);
        if (!table.open(1)) return 1;
        std::mt19937 chosen(1);
        const std::int32_t count = table.record_count();
        elapsed = bench::seconds([&] {
            for (int i = 0; i < records; ++i) {
                table.go_to(static_cast<std::int32_t>(chosen() % static_cast<unsigned>(count)) + 1);
                table.lock_record();
                table.put_field(3, "42");
                table.put_field(4, "9.99");
                table.write_record();
                table.unlock();
            }
        });
    } else {
        return 1;
    }
    std::printf("%.6f\n", elapsed);
    return 0;
}

// A child's run: its wall time and peak memory, and the seconds it printed
// (its own timing of the operation).
struct run_result {
    double seconds;
    double reported;
    long peak_kib;
};

run_result run(const std::vector<std::string>& args, const std::string& out) {
    const bench::child_result r = bench::run_child(args, out);
    std::ifstream printed(out);
    double reported = 0;
    printed >> reported;
    return {r.seconds, reported, r.peak_kib};
}

struct best {
    double seconds = 1e9;
    long peak_kib = 0;
    void take(double s, long peak) {
        seconds = std::min(seconds, s);
        peak_kib = std::max(peak_kib, peak);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--operation")
        return engine_operation(argv[2], argv[3], std::atoi(argv[4]));
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path dir = fs::temp_directory_path() / ("velkor-bench-dbase-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string self = argv[0];
    const std::string printed = (dir / "printed").string();

    // The engine, at a tenth of the size and at the full size.
    const auto engine = [&](const std::string& operation, const std::string& table, int count) {
        best b;
        for (int i = 0; i < 3; ++i) {
            const run_result r = run({self, "--operation", operation, table, std::to_string(count)}, printed);
            b.take(r.reported, r.peak_kib);
        }
        return b;
    };
    const std::string small = (dir / "small.dbf").string();
    const std::string table = (dir / "velkor.dbf").string();
    const best small_append = engine("append", small, records / 10);
    const best small_read = engine("read-locked", small, 0);
    const best append = engine("append", table, records);
    const best read_locked = engine("read-locked", table, 0);
    const best read = engine("read", table, 0);
    const best update = engine("update", table, updates);

    // python3-dbf, once, on a table of its own.
    const std::string script = VELKOR_BENCH_DBF_PY;
    const std::string peer = (dir / "peer.dbf").string();
    const auto python = [&](const char* operation, int count) {
        return run({"/usr/bin/python3", script, operation, peer, std::to_string(count)}, printed).reported;
    };
    const double py_append = python("append", records);
    const double py_read = python("read", 0);
    const double py_update = python("update", updates);

    // Whole processes over the same table: velkor-dbf and ogr2ogr to CSV.
    const std::string csv = (dir / "out.csv").string();
    best dump, ogr;
    for (int i = 0; i < 3; ++i) {
        const run_result d = run({VELKOR_DBF, "dump", "--csv", table}, csv);
        dump.take(d.seconds, d.peak_kib);
        fs::remove(dir / "ogr.csv");
        const run_result o = run({"ogr2ogr", "-f", "CSV", (dir / "ogr.csv").string(), table}, "/dev/null");
        ogr.take(o.seconds, o.peak_kib);
    }

    std::printf("table of %d records of 10 fields (%d bytes each)\n\n", records, 110);
    std::printf("%-36s %10s %12s %8s\n", "operation", "velkor", "python3-dbf", "faster");
    const auto line = [](const char* what, double ours, double theirs) {
        std::printf("%-36s %9.3fs %11.3fs %7.1fx\n", what, ours, theirs, theirs / ours);
    };
    line(("append " + std::to_string(records)).c_str(), append.seconds, py_append);
    line("read all fields (table lock)", read_locked.seconds, py_read);
    line("read all fields (no lock)", read.seconds, py_read);
    line(("update " + std::to_string(updates) + " random (record lock)").c_str(), update.seconds, py_update);
    std::printf("\n%-36s %9.3fs\n%-36s %9.3fs\n%-36s %10.2f\n", "velkor-dbf dump --csv (process)", dump.seconds,
                "ogr2ogr -f CSV (process)", ogr.seconds, "ratio velkor / ogr2ogr", dump.seconds / ogr.seconds);
    std::printf("\npeak memory, KiB            %10d records %10d records\n", records / 10, records);
    std::printf("  append                    %18ld %18ld\n", small_append.peak_kib, append.peak_kib);
    std::printf("  read (table lock)         %18ld %18ld\n", small_read.peak_kib, read_locked.peak_kib);
    std::printf("  velkor-dbf dump --csv     %18s %18ld\n", "", dump.peak_kib);
    std::printf("  ogr2ogr -f CSV            %18s %18ld\n", "", ogr.peak_kib);
    fs::remove_all(dir);
    return 0;
}
