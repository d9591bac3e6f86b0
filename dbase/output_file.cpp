/*
 * Collects bytes in memory and passes them to the file in large writes. The first error sets
 * failed_, after which put writes nothing more, and the caller learns of it from finish. An
 * operation that returns early needs no cleanup of its own, since the destructor deletes a file
 * that is still open.
 */
#include "dbase/output_file.h"

#include <algorithm>

#include "dbase/file_probe.h"
#include "platform/file_ops.h"

namespace velkor::detail {

namespace {

constexpr std::size_t buffer_size = 1 << 16;
constexpr std::uint32_t share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

output_file::output_file(const dbf& table, const char* path) : file_(path ? path : "", 0) {
    // Must come before the open, as CREATE_ALWAYS would empty the table's own file. A refused path
    // stays unopened, which also keeps finish and the destructor from deleting it.
    if (!path || !*path || is_table_file(table, path)) {
        refusal_ = dbf::failure::refused;
        return;
    }
    if (!file_.open(GENERIC_READ | GENERIC_WRITE, share_all, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        refusal_ = read_only_file(path) ? dbf::failure::read_only : dbf::failure::write;
    buffer_.reserve(buffer_size);
}

// Asked on a handle that only reads the file's information, before anything
// can empty it.
bool output_file::is_table_file(const dbf& table, const char* path) {
    files probe(path, 0);
    platform::file_information there{};
    if (!probe.open(0, share_all, OPEN_EXISTING, 0) || !probe.file_info(&there)) return false;
    for (files* own : {table.table_file.get(), table.memo_file.get()}) {
        platform::file_information info{};
        if (own && own->handle && own->file_info(&info) && platform::same_file(info, there)) return true;
    }
    return false;
}

void output_file::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() <= buffer_size) {
        buffer_ += bytes;
        return;
    }
    // Earlier bytes go out first to keep the order: with 65,000 buffered, 600 more would pass
    // 65,536, so the buffer is written and the 600 start the next one.
    flush();
    if (bytes.size() < buffer_size)
        buffer_ = bytes;
    else
        put(bytes);
}

void output_file::write_at_start(std::string_view bytes) {
    // Buffered bytes belong at the current position, so they must leave before the seek.
    flush();
    if (file_.seek(0, FILE_BEGIN) != 0) failed_ = true;
    put(bytes);
}

void output_file::flush() {
    put(buffer_);
    buffer_.clear();
}

void output_file::put(std::string_view bytes) {
    // Without a key, files writes the bytes as they are and leaves them so.
    char* data = const_cast<char*>(bytes.data());
    for (std::size_t done = 0; done < bytes.size() && !failed_;) {
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        std::uint32_t written = 0;
        if (!file_.write_bytes(data + done, count, &written) || written != count) failed_ = true;
        done += count;
    }
}

// Still open: the operation gave up half-way.
output_file::~output_file() {
    if (!opened()) return;
    file_.close();
    platform::delete_file(file_.file_path);
}

bool output_file::finish() {
    if (!opened()) return false;
    flush();
    // Flushing and closing can each still fail, so the verdict waits for both.
    if (!file_.close()) failed_ = true;
    if (failed_) platform::delete_file(file_.file_path);
    return !failed_;
}

}  // namespace velkor::detail
