// Every compression level of velkor-arc beside gzip -1/-6/-9, pigz on 1, 8
// and all processors, zstd -3 and xz -1, on three inputs gathered at run
// time:
//   tar    a 100 MiB tar of /usr/include and /usr/share/doc,
//   text   100 MiB of source text (C and C++ headers and sources, Python),
//   files  200 files (text, shared libraries, XML), given to velkor-arc as
//          files and to the peers as one tar of them.
// Each command is a whole child process; the runs are interleaved (every
// command once, then every command again) and the median of RUNS (5) is
// shown, with the size beside gzip -6's and the peak memory of one more,
// sampled run. Then x and p of the exact archive beside pigz -d.
//
// Every archive is checked: it extracts to its input, and a level's archive
// holds the same bytes (header time stamps aside) on 1, 8 and all threads.
//
//     bench_levels [RUNS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/archive/corpus.h"
#include "bench/child_process.h"

namespace fs = std::filesystem;
using namespace velkor::bench;

namespace {

constexpr std::size_t input_size = std::size_t{100} << 20;

bool is_source(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".c" || e == ".cc" || e == ".cpp" || e == ".py";
}
bool is_text(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".txt" || e == ".md" || p.filename() == "copyright" || p.filename() == "README";
}
bool is_library(const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; }
bool is_xml(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".xml" || e == ".svg" || e == ".xsd" || e == ".ui";
}

// A tar of the folders, cut to the input size.
void make_tar(const fs::path& out) {
    run_child({"tar", "--ignore-failed-read", "-cf", out.string(), "/usr/include", "/usr/share/doc"}, "/dev/null", "",
              false);
    if (fs::file_size(out) > input_size) fs::resize_file(out, input_size);
}

// 200 files between 16 KiB and 4 MiB, a third of each kind, spread evenly
// over what the machine has; their names in `folder`.
std::vector<std::string> make_files(const fs::path& folder) {
    return copy_spread_files(folder, {
                                         {"text", {"/usr/share/doc", "/usr/share/common-licenses"}, is_text, 67},
                                         {"lib", {"/usr/lib/x86_64-linux-gnu", "/usr/lib"}, is_library, 67},
                                         {"xml", {"/usr/share"}, is_xml, 66},
                                     });
}

struct command {
    std::string label;
    std::vector<std::string> args;  // the inputs follow
    std::string out;                // the archive (velkor-arc) or the file stdout goes to
    bool archive = false;
    std::vector<double> seconds;
    long peak_kib = 0;
    std::uintmax_t size = 0;
};

// One run of the command on the inputs, in `folder`.
child_result run_once(const command& c, const std::vector<std::string>& inputs, const fs::path& folder, bool sample) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), inputs.begin(), inputs.end());
    if (c.archive) fs::remove(folder / c.out);
    return run_child(args, c.archive ? "/dev/null" : (folder / c.out).string(), folder.string(), sample);
}

void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Every command on one input: `arc_inputs` for velkor-arc, `peer_input` (one
// file) for the others.
void compare(const char* title, const fs::path& folder, const std::vector<std::string>& arc_inputs,
             const std::string& peer_input, int runs) {
    const std::string arc = VELKOR_ARC;
    const std::string all = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<command> commands;
    auto velkor = [&](const std::string& label, std::vector<std::string> options, const std::string& name) {
        std::vector<std::string> args{arc};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("a");
        args.push_back(name);
        commands.push_back({label, args, name, true, {}, 0, 0});
    };
    auto peer = [&](const std::string& label, std::vector<std::string> args, const std::string& out) {
        commands.push_back({label, args, out, false, {}, 0, 0});
    };
    velkor("velkor-arc (exact) -j 1", {"-j", "1"}, "exact-j1.arc");
    velkor("velkor-arc (exact) -j " + all, {"-j", all}, "exact.arc");
    for (int level = 1; level <= 9; ++level)
        velkor("velkor-arc -" + std::to_string(level) + " -j " + all, {"-j", all, "-" + std::to_string(level)},
               "l" + std::to_string(level) + ".arc");
    for (const char* level : {"1", "6"})
        for (const char* threads : {"1", "8"})
            velkor(std::string("velkor-arc -") + level + " -j " + threads, {"-j", threads, std::string("-") + level},
                   std::string("l") + level + "-j" + threads + ".arc");
    for (const char* level : {"-1", "-6", "-9"}) peer(std::string("gzip ") + level, {"gzip", level, "-c"}, "out.gz");
    for (const std::string& threads : {std::string("1"), std::string("8"), all})
        peer("pigz -6 -p " + threads, {"pigz", "-6", "-p", threads, "-c"}, "out-p" + threads + ".gz");
    peer("zstd -3 -T0", {"zstd", "-3", "-T0", "-c"}, "out.zst");
    peer("xz -1 -T1", {"xz", "-1", "-T1", "-c"}, "out.xz");

    const std::vector<std::string> peer_inputs{peer_input};
    for (int round = 0; round < runs; ++round)
        for (command& c : commands)
            c.seconds.push_back(run_once(c, c.archive ? arc_inputs : peer_inputs, folder, false).seconds);
    for (command& c : commands) {
        c.peak_kib = run_once(c, c.archive ? arc_inputs : peer_inputs, folder, true).peak_kib;
        c.size = fs::file_size(folder / c.out);
    }

    // Each archive extracts to its inputs; a level writes the same bytes on
    // any number of threads.
    const fs::path back = folder / "back";
    for (const command& c : commands) {
        if (!c.archive) continue;
        fs::remove_all(back);
        fs::create_directories(back);
        run_child({arc, "x", (folder / c.out).string(), "*"}, "/dev/null", back.string(), false);
        for (const std::string& name : arc_inputs)
            if (slurp(back / name) != slurp(folder / name)) fail(c.out + ": " + name + " did not come back");
    }
    fs::remove_all(back);
    for (const char* level : {"1", "6"}) {
        const std::string base = without_time(slurp(folder / (std::string("l") + level + ".arc")));
        for (const char* threads : {"1", "8"})
            if (without_time(slurp(folder / (std::string("l") + level + "-j" + threads + ".arc"))) != base)
                fail(std::string("-") + level + " -j " + threads + " wrote other bytes than on all threads");
    }

    std::uintmax_t bytes = 0;
    for (const std::string& name : arc_inputs) bytes += fs::file_size(folder / name);
    const command& gzip6 =
        *std::find_if(commands.begin(), commands.end(), [](const command& c) { return c.label == "gzip -6"; });
    const double gzip6_seconds = median(gzip6.seconds);
    std::printf("\n%s: %.1f MB; median of %d, interleaved whole processes\n\n", title, bytes / 1e6, runs);
    std::printf("%-28s %9s %9s %10s %11s %10s %11s\n", "", "seconds", "MB/s", "x gzip -6", "size", "/ gzip -6",
                "peak MiB");
    for (const command& c : commands) {
        const double s = median(c.seconds);
        std::printf("%-28s %9.3f %9.1f %10.2f %11ju %10.3f %11.1f\n", c.label.c_str(), s, bytes / 1e6 / s,
                    gzip6_seconds / s, c.size, double(c.size) / double(gzip6.size), c.peak_kib / 1024.0);
    }

    if (arc_inputs.size() != 1) return;
    // Expansion of the exact archive: x to a file, p to standard output
    // (into a file, as pigz -d).
    std::vector<command> expand = {
        {"velkor-arc x", {arc, "x", "exact.arc"}, "", true, {}, 0, 0},
        {"velkor-arc p", {arc, "p", "exact.arc"}, "p.out", false, {}, 0, 0},
        {"pigz -d", {"pigz", "-d", "-c", "out-p" + all + ".gz"}, "d.out", false, {}, 0, 0},
    };
    const fs::path out = folder / "x";
    fs::create_directories(out);
    for (int round = 0; round < runs; ++round) {
        for (command& c : expand) {
            std::vector<std::string> args = c.args;
            if (c.args[0] == arc) {
                args[2] = (folder / c.args[2]).string();
                args.push_back(arc_inputs[0]);
            } else {
                args.back() = (folder / args.back()).string();
            }
            if (c.archive) fs::remove(out / arc_inputs[0]);  // x writes the member's file
            c.seconds.push_back(
                run_child(args, c.out.empty() ? "/dev/null" : (out / c.out).string(), out.string(), false).seconds);
        }
    }
    if (slurp(out / arc_inputs[0]) != slurp(folder / arc_inputs[0]) ||
        slurp(out / "p.out") != slurp(folder / arc_inputs[0]))
        fail("x or p gave other bytes");
    std::printf("\n%-28s %9s %9s\n", "expansion", "seconds", "MB/s");
    for (const command& c : expand)
        std::printf("%-28s %9.3f %9.1f\n", c.label.c_str(), median(c.seconds), bytes / 1e6 / median(c.seconds));
    fs::remove_all(out);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("velkor-bench-levels-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%u processors\n", std::max(1u, std::thread::hardware_concurrency()));

    const fs::path tar_folder = dir / "tar";
    fs::create_directories(tar_folder);
    make_tar(tar_folder / "tar");
    compare("tar of /usr/include and /usr/share/doc", tar_folder, {"tar"}, "tar", runs);
    fs::remove_all(tar_folder);

    const fs::path text_folder = dir / "text";
    fs::create_directories(text_folder);
    write(text_folder / "text", gather({"/usr/include", "/usr/share", "/usr/lib/python3"}, is_source, input_size));
    compare("source text", text_folder, {"text"}, "text", runs);
    fs::remove_all(text_folder);

    const fs::path files_folder = dir / "files";
    const std::vector<std::string> names = make_files(files_folder);
    std::vector<std::string> tar_args{"tar", "-cf", "files.tar"};
    tar_args.insert(tar_args.end(), names.begin(), names.end());
    run_child(tar_args, "/dev/null", files_folder.string(), false);
    compare("200 files (text, shared libraries, XML; the peers on one tar of them)", files_folder, names, "files.tar",
            runs);
    fs::remove_all(dir);
    return 0;
}
