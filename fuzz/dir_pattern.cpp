// Directory search patterns from any bytes: the POSIX wildcard matcher stays
// bounded and every listed name fits its record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/scratch_folder.h"
#include "platform/dir_search.h"

namespace {

const std::string& folder() {
    static const std::string path = [] {
        const std::string made = make_scratch_folder("velkor-fuzz-dir-");
        for (const char* file : {"a.txt", "b.TXT", "abc", "a.b.txt", ".hidden", "x.tar.gz", "readme"})
            std::ofstream(made + "/" + file) << "x";
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string pattern = folder() + "/";
    pattern.append(reinterpret_cast<const char*>(data), size);
    pattern.resize(std::strlen(pattern.c_str()));  // the library's texts end at NUL
    for (velkor::platform::dir_search s(pattern.c_str()); s.found(); s.next())
        if (std::strlen(s.entry().name) >= sizeof s.entry().name) std::abort();
    return 0;
}
