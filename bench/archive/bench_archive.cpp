// Compression and expansion speed and ratio of velkor-arc beside gzip -6 and
// gzip -d, on the same files in the same run, each a single-threaded child
// process timed from start to exit; and the peak memory of both for two
// input sizes, which shows whether it stays constant in the file size.
//
// The corpus is gathered at run time from files on the machine: text, source
// code, binaries and already compressed data, each cut to the same size.
//
//     bench_archive [MEGABYTES [EARLIER_VELKOR_ARC]]   (default 8)
//
// With an earlier build of velkor-arc, its compression is timed in the same
// runs (column "earlier a"), and its archives must hold the same bytes as
// this build's, header time stamps aside.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct run_result {
    double seconds;
    long peak_kib;
};

// Runs a program with stdout to `out` (or /dev/null) and stderr to /dev/null.
// With `sample_memory`, the child's peak memory is taken as well (the
// sampling costs time, so timed runs leave it out).
run_result run(const std::vector<std::string>& args, const std::string& out = "/dev/null",
               bool sample_memory = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    // ru_maxrss would keep the parent's high-water mark across the exec;
    // the child's own VmHWM is sampled until it exits (it only grows).
    int status = 0;
    long peak = 0;
    const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
    while (sample_memory && waitpid(pid, &status, WNOHANG) == 0) {
        std::ifstream in(status_file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::strtol(line.c_str() + 6, nullptr, 10));
        usleep(500);
    }
    if (!sample_memory) waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, peak};
}

// Appends whole files under the folders, in name order, until `size` bytes.
std::string gather(const std::vector<std::string>& roots, bool (*wanted)(const fs::path&), std::size_t size) {
    std::vector<fs::path> files;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!fs::exists(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file(ec) && !it->is_symlink(ec) && wanted(it->path())) files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string data;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        data += bytes;
        if (data.size() >= size) break;
    }
    if (data.size() < size) {  // repeat what there is rather than fail
        const std::string once = data.empty() ? std::string("no data\n") : data;
        while (data.size() < size) data += once;
    }
    data.resize(size);
    return data;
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

void write(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct figures {
    double arc_c = 0, arc_x = 0, gz_c = 0, gz_x = 0, old_c = 0;
    std::uintmax_t in = 0, arc_out = 0, gz_out = 0;
};

// The archive less its first header's time stamp and header check, which
// differ between two runs; a single member is compared whole otherwise.
std::string without_time(std::string a) {
    for (std::size_t i : {4u, 5u, 6u, 7u, 8u, 9u})
        if (i < a.size()) a[i] = 0;
    if (a.size() >= 2) {
        const std::size_t check = 2 + (static_cast<unsigned char>(a[0]) | static_cast<unsigned char>(a[1]) << 8);
        for (std::size_t i = check; i < check + 2 && i < a.size(); ++i) a[i] = 0;
    }
    return a;
}

// Best of three runs of each step.
figures measure(const fs::path& dir, const std::string& name, const std::string& earlier) {
    const std::string arc = VELKOR_ARC;
    const fs::path input = dir / name, archive = dir / (name + ".arc"), gz = dir / (name + ".gz");
    const fs::path back = dir / (name + ".back"), gz_back = dir / (name + ".gzback");
    figures f;
    f.in = fs::file_size(input);
    const fs::path old_archive = dir / (name + ".old.arc");
    f.arc_c = f.arc_x = f.gz_c = f.gz_x = f.old_c = 1e9;
    for (int i = 0; i < 3; ++i) {
        fs::remove(archive);
        f.arc_c = std::min(f.arc_c, run({arc, "a", archive.string(), input.string()}).seconds);
        if (!earlier.empty()) {
            fs::remove(old_archive);
            f.old_c = std::min(f.old_c, run({earlier, "a", old_archive.string(), input.string()}).seconds);
        }
        f.arc_x = std::min(f.arc_x, run({arc, "p", archive.string(), name}, back.string()).seconds);
        f.gz_c = std::min(f.gz_c, run({"gzip", "-6", "-c", input.string()}, gz.string()).seconds);
        f.gz_x = std::min(f.gz_x, run({"gzip", "-d", "-c", gz.string()}, gz_back.string()).seconds);
    }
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

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const std::string earlier = argc > 2 ? argv[2] : "";
    const std::size_t size = mb << 20;
    const fs::path dir = fs::temp_directory_path() / ("velkor-bench-archive-" + std::to_string(getpid()));
    fs::create_directories(dir);

    struct kind {
        const char* name;
        std::vector<std::string> roots;
        bool (*wanted)(const fs::path&);
    } kinds[] = {
        {"text", {"/usr/share/doc", "/usr/share/common-licenses"}, is_text},
        {"source", {"/usr/include"}, is_source},
        {"binary", {"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, is_binary},
        {"compressed", {"/usr/share/doc", "/usr/share/man"}, is_compressed},
    };

    std::printf("%zu MiB per kind; MB/s, best of 3, each a child process; ratio = output / input\n\n", mb);
    std::printf("%-11s %12s %12s %12s %12s %10s %10s%s\n", "kind", "arc a MB/s", "gzip-6 MB/s", "arc p MB/s",
                "gzip-d MB/s", "arc ratio", "gz ratio", earlier.empty() ? "" : "  earlier a MB/s");
    auto earlier_column = [&](const figures& f) {
        if (!earlier.empty()) std::printf("  %14.1f", mbs(f.in, f.old_c));
        std::printf("\n");
    };
    figures total;
    for (const kind& k : kinds) {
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
    fs::remove_all(dir);
    return 0;
}
