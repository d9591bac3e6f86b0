// Compression and expansion speed and ratio of velkor-arc beside gzip -6 and
// gzip -d, on the same files in the same run, each a single-threaded child
// process timed from start to exit; and the peak memory of both for two
// input sizes, which shows whether it stays constant in the file size.
//
// Then many files at once: velkor-arc adding 200 files of the same kinds on
// one thread, on 8 and on all processors, beside gzip -6 and pigz -6 on as
// many threads over one tar of the same files; the archive must be
// byte for byte the same whatever the threads, header time stamps aside.
//
// The corpus is gathered at run time from files on the machine: text, source
// code, binaries and already compressed data, each cut to the same size, and
// for the second part whole files of each kind between 16 KiB and 4 MiB.
//
//     bench_archive [MEGABYTES [EARLIER_VELKOR_ARC]]   (default 8)
//     bench_archive --files [EARLIER_VELKOR_ARC]       the second part alone
//
// With an earlier build of velkor-arc, its compression is timed in the same
// runs (column "earlier a"), and its archives must hold the same bytes as
// this build's, header time stamps aside.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/archive/corpus.h"
#include "bench/child_process.h"

namespace fs = std::filesystem;
using velkor::bench::copy_spread_files;
using velkor::bench::file_kind;
using velkor::bench::gather;
using velkor::bench::median;
using velkor::bench::slurp;
using velkor::bench::without_time;
using velkor::bench::write;

namespace {

// Runs a program with stdout to `out` (or /dev/null), in `folder` when one
// is given; its peak memory only with `sample_memory`.
velkor::bench::child_result run(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                                bool sample_memory = false, const std::string& folder = "") {
    return velkor::bench::run_child(args, out, folder, sample_memory);
}

bool is_text(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".txt" || e == ".md" || e == ".html" || p.filename() == "copyright" || p.filename() == "README";
}
bool is_source(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".c" || e == ".cc" || e == ".cpp" || e == ".tcc";
}
bool is_binary(const fs::path& p) {
    const auto e = p.extension().string();
    return e.empty() || e == ".so";
}
bool is_compressed(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".gz" || e == ".xz" || e == ".bz2" || e == ".zst" || e == ".png" || e == ".jpg";
}

struct figures {
    double arc_c = 0, arc_x = 0, gz_c = 0, gz_x = 0, old_c = 0;
    std::uintmax_t in = 0, arc_out = 0, gz_out = 0;
};

// The median of three runs of each step, interleaved.
figures measure(const fs::path& dir, const std::string& name, const std::string& earlier) {
    const std::string arc = VELKOR_ARC;
    const fs::path input = dir / name, archive = dir / (name + ".arc"), gz = dir / (name + ".gz");
    const fs::path back = dir / (name + ".back"), gz_back = dir / (name + ".gzback");
    figures f;
    f.in = fs::file_size(input);
    const fs::path old_archive = dir / (name + ".old.arc");
    std::vector<double> arc_c, arc_x, gz_c, gz_x, old_c;
    for (int i = 0; i < 3; ++i) {
        fs::remove(archive);
        arc_c.push_back(run({arc, "a", archive.string(), input.string()}).seconds);
        if (!earlier.empty()) {
            fs::remove(old_archive);
            old_c.push_back(run({earlier, "a", old_archive.string(), input.string()}).seconds);
        }
        arc_x.push_back(run({arc, "p", archive.string(), name}, back.string()).seconds);
        gz_c.push_back(run({"gzip", "-6", "-c", input.string()}, gz.string()).seconds);
        gz_x.push_back(run({"gzip", "-d", "-c", gz.string()}, gz_back.string()).seconds);
    }
    f.arc_c = median(arc_c);
    f.arc_x = median(arc_x);
    f.gz_c = median(gz_c);
    f.gz_x = median(gz_x);
    f.old_c = median(old_c);
    if (slurp(back) != slurp(input) || slurp(gz_back) != slurp(input)) {
        std::fprintf(stderr, "%s: round trip failed\n", name.c_str());
        std::exit(1);
    }
    if (!earlier.empty() && without_time(slurp(archive)) != without_time(slurp(old_archive))) {
        std::fprintf(stderr, "%s: the earlier build wrote other bytes\n", name.c_str());
        std::exit(1);
    }
    f.arc_out = fs::file_size(archive);
    f.gz_out = fs::file_size(gz);
    return f;
}

double mbs(std::uintmax_t bytes, double s) { return bytes / 1e6 / s; }

// 50 files of each kind in the corpus of separate files.
const std::vector<file_kind> kinds = {
    {"text", {"/usr/share/doc", "/usr/share/common-licenses"}, is_text, 50},
    {"source", {"/usr/include"}, is_source, 50},
    {"binary", {"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, is_binary, 50},
    {"compressed", {"/usr/share/doc", "/usr/share/man"}, is_compressed, 50},
};

void one_file_each(const fs::path& dir, std::size_t mb, const std::string& earlier) {
    const std::size_t size = mb << 20;
    std::printf("%zu MiB per kind; MB/s, median of 3, each a child process; ratio = output / input\n\n", mb);
    std::printf("%-11s %12s %12s %12s %12s %10s %10s%s\n", "kind", "arc a MB/s", "gzip-6 MB/s", "arc p MB/s",
                "gzip-d MB/s", "arc ratio", "gz ratio", earlier.empty() ? "" : "  earlier a MB/s");
    auto earlier_column = [&](const figures& f) {
        if (!earlier.empty()) std::printf("  %14.1f", mbs(f.in, f.old_c));
        std::printf("\n");
    };
    figures total;
    for (const file_kind& k : kinds) {
        write(dir / k.name, gather(k.roots, k.wanted, size));
        const figures f = measure(dir, k.name, earlier);
        std::printf("%-11s %12.1f %12.1f %12.1f %12.1f %10.3f %10.3f", k.name, mbs(f.in, f.arc_c),
                    mbs(f.in, f.gz_c), mbs(f.in, f.arc_x), mbs(f.in, f.gz_x), double(f.arc_out) / f.in,
                    double(f.gz_out) / f.in);
        earlier_column(f);
        total.in += f.in;
        total.arc_out += f.arc_out;
        total.gz_out += f.gz_out;
        total.arc_c += f.arc_c;
        total.arc_x += f.arc_x;
        total.gz_c += f.gz_c;
        total.gz_x += f.gz_x;
        total.old_c += f.old_c;
    }
    std::printf("%-11s %12.1f %12.1f %12.1f %12.1f %10.3f %10.3f", "all", mbs(total.in, total.arc_c),
                mbs(total.in, total.gz_c), mbs(total.in, total.arc_x), mbs(total.in, total.gz_x),
                double(total.arc_out) / total.in, double(total.gz_out) / total.in);
    earlier_column(total);

    // Peak memory for a small and a large file of the same kind of data.
    std::printf("\npeak RSS (KiB)   %10s %10s %10s %10s\n", "arc a", "arc p", "gzip -6", "gzip -d");
    const std::string text = slurp(dir / "text");
    for (std::size_t n : {std::size_t{1} << 20, size * 4}) {
        std::string data;
        while (data.size() < n) data += text;
        data.resize(n);
        write(dir / "rss", data);
        const std::string arc = VELKOR_ARC;
        fs::remove(dir / "rss.arc");
        const long ac = run({arc, "a", (dir / "rss.arc").string(), (dir / "rss").string()}, "/dev/null", true).peak_kib;
        const long ax = run({arc, "p", (dir / "rss.arc").string(), "rss"}, "/dev/null", true).peak_kib;
        const long gc = run({"gzip", "-6", "-c", (dir / "rss").string()}, (dir / "rss.gz").string(), true).peak_kib;
        const long gx = run({"gzip", "-d", "-c", (dir / "rss.gz").string()}, "/dev/null", true).peak_kib;
        std::printf("%6zu MiB file  %10ld %10ld %10ld %10ld\n", n >> 20, ac, ax, gc, gx);
    }
}

void many_files(const fs::path& dir, const std::string& earlier) {
    const fs::path folder = dir / "files";
    const std::vector<std::string> names = copy_spread_files(folder, kinds);
    std::uintmax_t bytes = 0;
    for (const auto& n : names) bytes += fs::file_size(folder / n);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string arc = VELKOR_ARC;

    struct tool {
        std::string label;
        std::vector<std::string> command;  // the files follow
        std::string out;                   // in the folder; the archive for velkor-arc
        std::vector<double> seconds = {};
    };
    auto threads = [](unsigned n) { return std::to_string(n); };
    std::vector<tool> tools = {
        {"velkor-arc a -j 1", {arc, "-j", "1", "a", "j1.arc"}, "j1.arc"},
        {"velkor-arc a -j 8", {arc, "-j", "8", "a", "j8.arc"}, "j8.arc"},
        {"velkor-arc a -j " + threads(cores) + " (all)", {arc, "-j", threads(cores), "a", "all.arc"}, "all.arc"},
        {"gzip -6 (one tar)", {"gzip", "-6", "-c"}, "all.gz"},
        {"pigz -6 -p 8", {"pigz", "-6", "-p", "8", "-c"}, "p8.gz"},
        {"pigz -6 -p " + threads(cores) + " (all)", {"pigz", "-6", "-p", threads(cores), "-c"}, "pall.gz"},
    };
    if (!earlier.empty()) tools.push_back({"earlier velkor-arc a", {earlier, "a", "earlier.arc"}, "earlier.arc"});
    // velkor-arc takes the files, gzip and pigz one tar of them. Each run
    // takes a fraction of a second, where other work on the machine weighs
    // much: the median of five, interleaved.
    std::vector<std::string> tar_args{"tar", "-cf", "files.tar"};
    tar_args.insert(tar_args.end(), names.begin(), names.end());
    run(tar_args, "/dev/null", false, folder.string());
    const auto inputs = [&](const tool& t) {
        std::vector<std::string> args = t.command;
        if (t.out.ends_with(".arc")) args.insert(args.end(), names.begin(), names.end());
        else args.push_back("files.tar");
        return args;
    };
    for (int round = 0; round < 5; ++round) {
        for (tool& t : tools) {
            const bool archive = t.out.ends_with(".arc");
            fs::remove(folder / t.out);
            const std::string out = archive ? "/dev/null" : (folder / t.out).string();
            t.seconds.push_back(run(inputs(t), out, false, folder.string()).seconds);
        }
    }

    const std::string one_thread = without_time(slurp(folder / "j1.arc"));
    for (const char* other : {"j8.arc", "all.arc", "earlier.arc"}) {
        if (!fs::exists(folder / other)) continue;
        if (without_time(slurp(folder / other)) != one_thread) {
            std::fprintf(stderr, "%s is not the archive one thread writes\n", other);
            std::exit(1);
        }
    }
    const fs::path back = dir / "back";
    fs::create_directories(back);
    run({arc, "x", (folder / "all.arc").string(), "*"}, "/dev/null", false, back.string());
    for (const auto& n : names) {
        if (slurp(back / n) != slurp(folder / n)) {
            std::fprintf(stderr, "%s did not come back\n", n.c_str());
            std::exit(1);
        }
    }

    std::printf("\n%zu files, %.1f MB (text, source, binaries, compressed data); %u processors;\n"
                "median of 5, each a child process; output / input\n\n",
                names.size(), bytes / 1e6, cores);
    std::printf("%-34s %10s %12s %10s\n", "", "MB/s", "x gzip -6", "ratio");
    const double gzip_seconds = median(tools[3].seconds);
    for (const tool& t : tools)
        std::printf("%-34s %10.1f %12.2f %10.3f\n", t.label.c_str(), mbs(bytes, median(t.seconds)),
                    gzip_seconds / median(t.seconds), double(fs::file_size(folder / t.out)) / bytes);

    std::printf("\npeak RSS (KiB)   %10s %10s %10s %10s\n", "arc -j 1", "arc -j 8", "arc all", "pigz all");
    std::vector<long> peaks;
    for (int i : {0, 1, 2, 5}) {
        const tool& t = tools[static_cast<std::size_t>(i)];
        const bool archive = t.out.ends_with(".arc");
        fs::remove(folder / t.out);
        peaks.push_back(run(inputs(t), archive ? "/dev/null" : (folder / "rss.gz").string(), true, folder.string()).peak_kib);
    }
    std::printf("%-16s %10ld %10ld %10ld %10ld\n", "200 files", peaks[0], peaks[1], peaks[2], peaks[3]);
}

}  // namespace

int main(int argc, char** argv) {
    const bool files_only = argc > 1 && std::strcmp(argv[1], "--files") == 0;
    const std::size_t mb = argc > 1 && !files_only ? std::strtoul(argv[1], nullptr, 10) : 8;
    const std::string earlier = argc > 2 ? argv[2] : "";
    const fs::path dir = fs::temp_directory_path() / ("velkor-bench-archive-" + std::to_string(getpid()));
    fs::create_directories(dir);
    if (!files_only) one_file_each(dir, mb, earlier);
    many_files(dir, earlier);
    fs::remove_all(dir);
    return 0;
}
