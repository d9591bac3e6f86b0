#include "archive/arc_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "archive/compress.h"
#include "archive/expand.h"
#include "archive/member_io.h"
#include "archive/member_pipeline.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/temp_file.h"
#include "platform/w1250.h"

namespace velkor {

namespace {

bool has_wildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

// The compressed bytes of a member go to the new archive unchecked: a write
// that fails leaves the stream failed, and the commit reports it.
class archive_sink final : public byte_sink {
public:
    explicit archive_sink(arc_stream& stream) : stream_(stream) {}
    void put(const unsigned char* bytes, std::size_t count) override { stream_.write(bytes, count); }

private:
    arc_stream& stream_;
};

// Whether anything of that name exists, for an archive that could not be
// opened: only a missing archive may be started anew by A, never one that
// cannot be read nor a folder.
bool name_taken(const char* path) {
    if (has_wildcard(path)) return false;
    return platform::dir_search(path).found();
}

unsigned threads_for(unsigned asked) {
    if (asked != 0) return asked;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores != 0 ? cores : 1;
}

}  // namespace

arc_session::arc_session(int argc, char* argv[], const arc_options& options)
    : argc_(argc), argv_(argv), options_(options) {}

arc_session::~arc_session() = default;

void arc_session::list_with(std::function<void(const arc_header&)> visit) { visit_ = std::move(visit); }

void arc_session::run() {
    parse_command();
    open_archive();
    if (std::strchr("ARD", command_)) new_archive_.create(archive_path_.c_str());
    count_ = 0;
    done_ = false;
    if (command_ == 'A') add_named_files();
    walk_members();
    if (new_archive_.exists()) {
        if (count_ != 0) commit();
        else new_archive_.discard();
    }
    archive_.close();
}

void arc_session::parse_command() {
    platform::ansi_lower(argv_[3]);
    char letter[2] = {argv_[1][0], 0};
    platform::ansi_upper(letter);
    command_ = letter[0];
    if (argv_[1][0] == 0 || argv_[1][1] != 0 || !std::strchr("AXRDPL", command_)) arc_raise("Hibás parancs: 1"_w1250);

    bool wildcards = false;
    for (int i = 3; i < argc_; ++i) wildcards = wildcards || has_wildcard(argv_[i]);
    if (command_ == 'A' && wildcards) arc_raise("A 'joker' karakter nem megengedett 'a'"_w1250);
    nfiles_ = wildcards || visit_ ? -1 : argc_ - 3;
    threads_ = threads_for(options_.threads);
}

void arc_session::open_archive() {
    // The archive is found in any letter case, and replaced under the name it
    // was found by.
    archive_path_ = platform::path_in_any_case(argv_[2]);
    if (archive_.open(archive_path_.c_str(), arc_stream::access::read)) return;
    if (command_ != 'A' || name_taken(archive_path_.c_str())) arc_raise("Nem tudom megnyitni a fájlt 2"_w1250);
}

bool arc_session::repeated_argument(int i) const {
    for (int j = 3; j < i; ++j)
        if (std::strcmp(argv_[i], argv_[j]) == 0) return true;
    return false;
}

bool arc_session::open_input(arc_stream& input, const char* name) {
    return input.open(platform::path_in_any_case(name).c_str(), arc_stream::access::read);
}

compressor& arc_session::own_compressor() {
    if (!compressor_) compressor_ = std::make_unique<compressor>();
    return *compressor_;
}

// New members stand first in the new archive, in argument order. A name the
// header cannot hold is left out like a file that cannot be opened.
void arc_session::add_named_files() {
    unsigned distinct = 0;
    for (int i = 3; i < argc_; ++i) distinct += repeated_argument(i) ? 0 : 1;
    const unsigned workers = std::min(threads_, distinct);
    if (workers > 1) pipeline_ = std::make_unique<member_pipeline>(workers);
    if (pipeline_ && pipeline_->running()) {
        add_named_files_ahead();
    } else {
        for (int i = 3; i < argc_; ++i) {
            if (repeated_argument(i)) continue;
            const bool fits = std::strlen(argv_[i]) <= static_cast<std::size_t>(arc_max_name);
            if (fits) header_.name = std::strcpy(header_.name_field(), argv_[i]);
            if (fits && add(false)) ++count_;
            else argv_[i][0] = 0;
        }
    }
    pipeline_.reset();
    done_ = count_ == 0 || !archive_.is_open();
}

// The same, with the files compressed ahead of the writer. The arguments are
// decided on in the same order: one that repeats an argument still queued
// waits for that one's fate, because an argument whose file cannot be
// opened is emptied and no longer repeated by a later one.
void arc_session::add_named_files_ahead() {
    std::deque<int> queued;
    int next = 3;
    const auto queue_more = [&] {
        while (next < argc_ && !pipeline_->full()) {
            const int i = next;
            bool repeated = false, undecided = false;
            for (int j = 3; j < i; ++j) {
                if (std::strcmp(argv_[i], argv_[j]) != 0) continue;
                if (std::find(queued.begin(), queued.end(), j) != queued.end()) undecided = true;
                else repeated = true;
            }
            if (!repeated && undecided) return;
            ++next;
            if (repeated) continue;
            if (std::strlen(argv_[i]) > static_cast<std::size_t>(arc_max_name)) {
                argv_[i][0] = 0;
                continue;
            }
            pipeline_->submit(argv_[i], argv_[i]);
            queued.push_back(i);
        }
    };
    queue_more();
    while (!queued.empty()) {
        if (pipeline_->open_front()) {
            write_queued_member();
            ++count_;
        } else {
            argv_[queued.front()][0] = 0;
        }
        queued.pop_front();
        queue_more();
    }
}

void arc_session::walk_members() {
    if (command_ == 'R' && threads_ > 1) {
        pipeline_ = std::make_unique<member_pipeline>(threads_);
        scout_done_ = !pipeline_->running() || !scout_.open(archive_path_.c_str(), arc_stream::access::read);
        if (scout_done_) pipeline_.reset();
    }
    for (;;) {
        if (pipeline_) plan_replacements();
        if (done_ || !arc_read_header(archive_, header_)) break;
        const bool found = arc_search(header_.name, argc_, argv_) != 0;
        switch (command_) {
        case 'A':
        case 'D':
            if (found) {
                arc_skip_data(archive_, header_);
                if (command_ == 'D') ++count_;
            } else {
                arc_copy_member(archive_, new_archive_.stream(), header_);
            }
            break;
        case 'R':
            if (found && replace_member()) ++count_;
            else arc_copy_member(archive_, new_archive_.stream(), header_);
            break;
        case 'X':
        case 'P':
            if (found) {
                extract(command_ == 'X');
                done_ = ++count_ == nfiles_;
            } else {
                arc_skip_data(archive_, header_);
            }
            break;
        case 'L':
            if (found) {
                if (visit_) visit_(header_);
                done_ = ++count_ == nfiles_;
            }
            arc_skip_data(archive_, header_);
            break;
        }
    }
    stop_pipeline();
}

// R's arc_add(1) for the member just read: from the pipeline when the scout
// saw this member, else here and now.
bool arc_session::replace_member() {
    if (pipeline_) {
        if (!plan_.empty()) {
            const std::string planned = std::move(plan_.front());
            plan_.pop_front();
            if (planned == header_.name) {
                if (!pipeline_->open_front()) return false;
                arc_skip_data(archive_, header_);
                write_queued_member();
                return true;
            }
            stop_pipeline();  // the archive is not what the scout read
        }
    }
    return add(true) != 0;
}

// Reads ahead in the archive for members that R replaces and queues them. A
// header the scout cannot read ends its work: the walk will come to it and
// report it in its turn.
void arc_session::plan_replacements() {
    try {
        while (!scout_done_ && !pipeline_->full()) {
            if (!arc_read_header(scout_, scout_header_)) {
                scout_done_ = true;
                break;
            }
            if (arc_search(scout_header_.name, argc_, argv_)) {
                pipeline_->submit(scout_header_.name, scout_header_.name);
                plan_.push_back(scout_header_.name);
            }
            arc_skip_data(scout_, scout_header_);
        }
    } catch (const arc_error&) {
        scout_done_ = true;
    }
    if (scout_done_) scout_.close();
}

void arc_session::stop_pipeline() {
    pipeline_.reset();
    plan_.clear();
    scout_.close();
    scout_done_ = true;
}

void arc_session::commit() {
    new_archive_.finish();
    // Windows cannot replace a file that is still open.
    archive_.close();
    new_archive_.replace(archive_path_.c_str());
}

// arc_add: adds the file of the current name (the argument for A, the
// member's lowered base name for R) as a new member under that name.
int arc_session::add(bool replace) {
    arc_stream input;
    if (!open_input(input, header_.name)) return 0;
    if (replace) arc_skip_data(archive_, header_);
    const member_place place = begin_member();
    member_input reader(input);
    archive_sink sink(new_archive_.stream());
    const compression packed = own_compressor().compress_member(reader, sink, options_.progress);
    end_member(place, input, input.failed(), packed, reader.size(), reader.crc());
    return 1;
}

// The pipeline's front member, written as add writes one.
void arc_session::write_queued_member() {
    std::strcpy(header_.name_field(), pipeline_->front_name().c_str());
    header_.name = header_.name_field();
    const member_place place = begin_member();
    archive_sink sink(new_archive_.stream());
    const std::unique_ptr<compressed_member> member = pipeline_->next(sink, options_.progress);
    end_member(place, member->input, member->read_failed, member->result, member->size, member->crc);
}

// Puts the current name into the name field and writes the header once as a
// placeholder of its final size.
arc_session::member_place arc_session::begin_member() {
    arc_stream& out = new_archive_.stream();
    char* const name = header_.name_field();
    std::memmove(name, header_.name, std::strlen(header_.name) + 1);
    header_.name = name;
    const std::uint32_t header_pos = out.tell();
    header_.size = static_cast<unsigned>(std::strlen(name)) + arc_header_fixed;
    header_.method = 1;
    arc_write_header(out, header_);
    return {header_pos, out.tell()};
}

// After the compression: stores the file instead when it did not compress,
// and writes the final header over the placeholder. A file that could not
// be read to its end is an error, never a shorter member.
void arc_session::end_member(const member_place& place, arc_stream& input, bool read_failed,
                             const compression& packed, std::uint32_t size, std::uint16_t crc) {
    arc_stream& out = new_archive_.stream();
    if (read_failed) arc_raise("Olvasási hiba!"_w1250);
    header_.compressed_size = packed.compressed_size;
    header_.uncompressed_size = size;
    header_.file_crc = crc;
    if (packed.incompressible) {
        header_.method = 0;
        input.seek(0);
        if (!out.seek(place.data_pos)) arc_raise("Írás hiba!"_w1250);
        store(input);
    }
    input.close();
    arc_stamp_header(header_);
    if (!out.seek(place.header_pos)) arc_raise("Írás hiba!"_w1250);
    arc_write_header(out, header_);
    out.seek_end();
}

// arc_store: the file's bytes as they are.
void arc_session::store(arc_stream& input) {
    crc_writer out(new_archive_.stream());
    std::uint32_t size = 0;
    unsigned char buffer[4096];
    for (std::size_t n; (n = input.read(buffer, sizeof buffer)) > 0;) {
        out.put(buffer, n);
        size += static_cast<std::uint32_t>(n);
    }
    if (input.failed()) arc_raise("Olvasási hiba!"_w1250);
    header_.uncompressed_size = header_.compressed_size = size;
    header_.file_crc = out.crc();
}

// arc_extract: to a file of the member's name in the current folder, or to
// standard output; progress is shown only for files.
void arc_session::extract(bool to_file) {
    arc_stream file;
    if (to_file) {
        const char* name = header_.name;
        while (!file.open(name, arc_stream::access::write)) {
            if (arc_read_line(header_.name_field(), arc_max_name) == 0) {
                arc_skip_data(archive_, header_);
                return;
            }
            name = header_.name_field();
        }
    }
    crc_writer out = to_file ? crc_writer(file) : crc_writer();
    arc_progress* const progress = to_file ? options_.progress : nullptr;

    bool written = true;
    if (header_.method == 1) {
        expand_member(archive_, header_, out, progress);
    } else if (header_.method == 0) {
        unsigned char buffer[4096];
        for (std::uint32_t left = header_.compressed_size; left > 0;) {
            const std::size_t n = left < sizeof buffer ? left : sizeof buffer;
            if (archive_.read(buffer, n) != n) arc_raise("Olvasási hiba!"_w1250);
            out.put(buffer, n);
            if (progress) progress->step();
            left -= static_cast<std::uint32_t>(n);
        }
    } else {
        arc_skip_data(archive_, header_);
        written = false;
    }

    if (to_file) {
        if (!file.close()) arc_raise("Írás hiba!"_w1250);
    } else {
        std::fflush(stdout);
    }
    // A damaged member must not pass for a good one.
    if (written && out.crc() != header_.file_crc) arc_raise("CRC hiba!"_w1250);
}

}  // namespace velkor
