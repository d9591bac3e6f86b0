#include "dbase/file_probe.h"

#include "fileio/files.h"
#include "platform/file_ops.h"

namespace velkor::detail {

namespace {

constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

bool file_there(const std::string& path) {
    files probe(path.c_str(), 0);
    return probe.open(0, share_all, OPEN_EXISTING, 0) == 1;
}

bool read_only_file(const std::string& path) {
    files probe(path.c_str(), 0);
    platform::file_information info{};
    if (!probe.open(0, share_all, OPEN_EXISTING, 0) || !probe.file_info(&info)) return false;
    // The attribute alone misses a file of another user, an access list or
    // a read-only mount: the system's own answer tells those.
    return (info.attributes & FILE_ATTRIBUTE_READONLY) != 0 || !platform::may_write(path.c_str());
}

}  // namespace velkor::detail
