// Folder operations beside their POSIX peers, on a scratch tree in /tmp:
// listing a folder of 5000 files with a wildcard (dir_search against glob(3)
// with the same pattern), copying a tree of 2000 small files (dirs::copy_tree
// against `cp -r`), and registry values (set and read back through the
// atomic store against writing a plain file per value, with no fsync).
//
//     build/native/bench/folders/bench_folders
#include <glob.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/timing.h"
#include "folders/dirs.h"
#include "platform/registry.h"

using namespace velkor;
namespace fs = std::filesystem;

namespace {

using bench::seconds;

// Volatile, so the counts and lengths stored here keep the timed work from being optimized away.
volatile std::size_t sink;

}  // namespace

int main() {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/velkor-bench-folders-XXXXXX";
    if (!::mkdtemp(name)) return 1;
    const fs::path root = name;

    // Listing.
    fs::create_directories(root / "list");
    // Each temporary stream creates an empty file and closes it at once. Odd numbers get .txt, so
    // the pattern below matches 2500 of the 5000 names.
    for (int i = 0; i < 5000; ++i) std::ofstream(root / "list" / ("file" + std::to_string(i) + (i % 2 ? ".txt" : ".dat")));
    const std::string pattern = (root / "list" / "*.txt").string();
    constexpr int rounds = 20;
    const double ours = seconds([&] {
        std::size_t n = 0;
        // The search object is built anew in each round, so opening the folder is part of the
        // measured time, as it is for glob.
        for (int r = 0; r < rounds; ++r)
            for (platform::dir_search s(pattern.c_str()); s.found(); s.next()) ++n;
        sink = n;
    });
    const double peer = seconds([&] {
        std::size_t n = 0;
        for (int r = 0; r < rounds; ++r) {
            glob_t g{};
            // With no flags glob also sorts the names it returns, and that sorting is part of its
            // time. It allocates the list, which is why each round frees it.
            if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) n += g.gl_pathc;
            ::globfree(&g);
        }
        sink = n;
    });
    std::printf("list 2500 of 5000 names   dir_search %7.2f ms   glob(3) %7.2f ms\n", ours / rounds * 1e3,
                peer / rounds * 1e3);

    // Tree copy.
    for (int d = 0; d < 20; ++d) {
        const fs::path folder = root / "tree" / ("d" + std::to_string(d));
        fs::create_directories(folder);
        for (int f = 0; f < 100; ++f) std::ofstream(folder / ("f" + std::to_string(f))) << std::string(4096, 'x');
    }
    // Each side gets a target that does not exist yet. Were copy2 already there, cp -r would put
    // the tree inside it as copy2/tree.
    const std::string tree = (root / "tree").string(), copy_ours = (root / "copy1").string(),
                      copy_peer = (root / "copy2").string();
    const double copy_tree = seconds([&] { dirs::copy_tree(nullptr, tree.c_str(), "", copy_ours.c_str()); });
    // The peer's time includes starting a shell and the cp process, while copy_tree runs inside
    // this one.
    const double cp = seconds([&] {
        const std::string command = "cp -r '" + tree + "' '" + copy_peer + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    });
    std::printf("copy 2000 files of 4 KiB  copy_tree  %7.2f ms   cp -r   %7.2f ms\n", copy_tree * 1e3, cp * 1e3);

    // Registry values.
    platform::set_registry_folder((root / "registry").string());
    platform::registry_key key = nullptr;
    // The key is opened once, outside the timing, and stays open for all the sets and queries, so
    // the loop measures values only.
    platform::registry_create(platform::hkey_current_user(), "Software\\VelkorBench", &key);
    constexpr int values = 200;
    const double store = seconds([&] {
        char buffer[64];
        for (int i = 0; i < values; ++i) {
            const std::string v = "value " + std::to_string(i);
            // The size counts the terminating null: "value 7" has 7 characters and is passed as 8
            // bytes.
            platform::registry_set(key, v.c_str(), platform::reg_sz, v.c_str(), static_cast<std::uint32_t>(v.size() + 1));
            // The query takes the size by pointer, so it is set back to the full 64 bytes of the
            // buffer before every call.
            std::uint32_t size = sizeof buffer;
            platform::registry_query(key, v.c_str(), nullptr, buffer, &size);
        }
    });
    fs::create_directories(root / "plain");
    const double plain = seconds([&] {
        for (int i = 0; i < values; ++i) {
            const std::string v = "value " + std::to_string(i);
            // The temporary stream is flushed and closed at the end of this statement. A named
            // stream still open here could leave the text in its buffer, and the read below would
            // find an empty file.
            std::ofstream(root / "plain" / v) << v;
            std::ifstream in(root / "plain" / v);
            std::string back;
            std::getline(in, back);
            sink = back.size();
        }
    });
    platform::registry_close(key);
    // These are totals for all 200 values, unlike the listing figures, which are per round.
    std::printf("set+get %d values         store      %7.2f ms   plain files (no fsync) %7.2f ms\n", values,
                store * 1e3, plain * 1e3);

    fs::remove_all(root);
    return 0;
}
