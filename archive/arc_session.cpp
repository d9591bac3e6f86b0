#include "archive/arc_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "archive/arc_progress.h"
#include "archive/archive_backup.h"
#include "archive/compress.h"
#include "archive/expand.h"
#include "archive/member_io.h"
#include "archive/member_pipeline.h"
#include "archive/segment_pool.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/file_ops.h"
#include "platform/temp_file.h"
#include "platform/terminal.h"
#include "platform/w1250.h"

namespace velkor::detail {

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

// The largest archive the file services reach: positions are 32 bits, and
// 0xFFFFFFFF is their failure value.
constexpr std::int64_t largest_archive = 0xFFFFFFFE;

// What a member of this name takes besides its data: the size word, the
// body, the check and the empty extension list.
std::int64_t header_bytes(const char* name) {
    return 2 + arc_header_fixed + static_cast<std::int64_t>(std::strlen(name)) + 2 + 2;
}

bool name_fits(const char* name) { return std::strlen(name) <= static_cast<std::size_t>(arc_max_name); }

bool is_folder(const char* name) {
    const platform::dir_search search(platform::path_in_any_case(name).c_str());
    return search.found() && (search.entry().attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What the file at the path is, asked of it without opening it for reading
// or writing and never through a symbolic link; false when there is none.
bool information_at(const char* path, platform::file_information& info) {
    const platform::file_handle probe = platform::file_open(
        path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!probe) return false;
    const bool known = platform::file_info(probe, &info);
    platform::file_close(probe);
    return known;
}

// Whether a file may not be replaced: its read-only attribute (which a
// process running as root is not kept from by the system), or the system's
// own refusal to let this process write it.
bool refuses_writing(const char* path, const platform::file_information& info) {
    return (info.attributes & FILE_ATTRIBUTE_READONLY) != 0 || !platform::may_write(path);
}

// A member's file for the progress shown, from its beginning to its end,
// however that comes.
class member_shown {
public:
    member_shown(arc_progress* progress, const std::string& name, std::uint64_t size) : progress_(progress) {
        if (progress_) progress_->begin(name, size);
    }
    ~member_shown() {
        if (progress_) progress_->end();
    }
    member_shown(const member_shown&) = delete;
    member_shown& operator=(const member_shown&) = delete;

private:
    arc_progress* progress_;
};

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
    report_unmatched();
}

void arc_session::notice(const std::string& text, bool left_out) {
    if (options_.messages) options_.messages->notice(text, left_out);
}

void arc_session::parse_command() {
    platform::ansi_lower(argv_[3]);
    char letter[2] = {argv_[1][0], 0};
    platform::ansi_upper(letter);
    command_ = letter[0];
    if (argv_[1][0] == 0 || argv_[1][1] != 0 || !std::strchr("AXRDPL", command_))
        arc_raise_general("Hibás parancs: 1"_w1250);

    bool wildcards = false;
    for (int i = 3; i < argc_; ++i) wildcards = wildcards || has_wildcard(argv_[i]);
    if (command_ == 'A' && wildcards) arc_raise_general("A 'joker' karakter nem megengedett 'a'"_w1250);
    nfiles_ = wildcards || visit_ ? -1 : argc_ - 3;
    matched_.assign(static_cast<std::size_t>(argc_), false);
    threads_ = threads_for(options_.threads);
    if (options_.level < 0 || options_.level > arc_best_level) arc_raise_general("Hibás parancs: 1"_w1250);
    if (options_.level != 0 && threads_ > 1 && std::strchr("AR", command_))
        segments_ = std::make_unique<segment_pool>(threads_);
}

// The archive is found in any letter case, and replaced under the name it
// was found by; one reached through a symbolic link is replaced where it
// lies, the link staying as it was. A command that changes it holds its lock
// from before it is read.
void arc_session::open_archive() {
    archive_path_ = platform::path_in_any_case(argv_[2]);
    const bool changes = std::strchr("ARD", command_) != nullptr;
    if (changes) {
        archive_path_ = platform::final_path(archive_path_.c_str());
        lock_.take(archive_path_, argv_[2], options_.messages);
    }
    if (!archive_.open(archive_path_.c_str(), arc_stream::access::read)) {
        if (command_ != 'A' || name_taken(archive_path_.c_str())) arc_raise("Nem tudom megnyitni a fájlt 2"_w1250);
        planned_size_ = 2;  // the end mark
        return;
    }
    has_identity_ = archive_.information(identity_);
    if (has_identity_) put_back_leftover_backup(changes);
    if (changes && has_identity_ && refuses_writing(archive_path_.c_str(), identity_))
        arc_raise("Az archívum csak olvasható!"_w1250);
    planned_size_ = archive_.size();
}

// A backup beside the archive is left by a command that was killed while it
// rewrote the archive in place: the archive may be half written, so the old
// one comes back before anything reads it. Only under the lock, since a
// command rewriting it now has its backup there too; a command that only
// reads takes the lock for the while, and finds the backup gone when it got
// the lock from a command that finished.
void arc_session::put_back_leftover_backup(bool locked) {
    const std::string where = locked ? archive_path_ : platform::final_path(archive_path_.c_str());
    if (platform::kind_of(archive_backup_path(where, identity_).c_str()) != platform::path_kind::file) return;
    archive_.close();
    if (!locked) lock_.take(where, argv_[2], options_.messages);
    bool failed = false;
    const bool restored = archive_backup::restore_leftover(where, identity_, failed);
    if (!locked) lock_.release();
    if (failed) arc_raise("Egy félbemaradt átírás előtti archívumot nem tudom visszaállítani!"_w1250);
    if (restored)
        notice(shown_name(argv_[2]) + ": egy félbemaradt átírás után visszaállítottam a korábbi archívumot."_w1250,
               false);
    if (!archive_.open(archive_path_.c_str(), arc_stream::access::read))
        arc_raise("Nem tudom megnyitni a fájlt 2"_w1250);
    has_identity_ = archive_.information(identity_);
}

bool arc_session::repeated_argument(int i) const {
    for (int j = 3; j < i; ++j)
        if (std::strcmp(argv_[i], argv_[j]) == 0) return true;
    return false;
}

// arc_search, noting which patterns matched: D, X and P name those that
// match no member.
bool arc_session::matches(const char* name) {
    bool found = false;
    for (int i = 3; i < argc_; ++i) {
        if (!arc_match(name, argv_[i])) continue;
        found = true;
        matched_[static_cast<std::size_t>(i)] = true;
    }
    return found;
}

bool arc_session::all_matched() const {
    for (int i = 3; i < argc_; ++i)
        if (!matched_[static_cast<std::size_t>(i)]) return false;
    return true;
}

void arc_session::report_unmatched() {
    if (!std::strchr("DXPRL", command_)) return;
    for (int i = 3; i < argc_; ++i)
        if (!matched_[static_cast<std::size_t>(i)] && !repeated_argument(i))
            notice(shown_name(argv_[i]) + ": nincs ilyen tag."_w1250, true);
}

// Whether a member of `size` bytes under `name` keeps the archive within the
// positions the file services reach, counting every member as if it were
// stored; `freed` is what the member it replaces takes now. The plan grows
// by it when it does.
bool arc_session::admit(const char* name, std::uint64_t size, std::int64_t freed) {
    const std::int64_t grown = planned_size_ - freed + header_bytes(name) + static_cast<std::int64_t>(size);
    if (grown > largest_archive) return false;
    planned_size_ = grown;
    return true;
}

// Says why a file is not added, or for R why the old member stays: each is
// something named that was not done.
void arc_session::leave_out(const char* name, input_file why) {
    std::string reason;
    switch (why) {
    case input_file::opened: return;
    case input_file::not_opened:
        reason = !name_fits(name) ? "túl hosszú név"_w1250 : is_folder(name) ? "mappa" : "nem tudom megnyitni";
        break;
    case input_file::not_a_file: reason = "nem közönséges fájl"_w1250; break;
    case input_file::archive_itself: reason = "ez maga az archívum"_w1250; break;
    case input_file::too_large: reason = "4 GiB vagy nagyobb"; break;
    case input_file::no_room: reason = "nem fér el a 4 GiB-os archívumban"_w1250; break;
    }
    notice(shown_name(name) + ": " + reason + (command_ == 'R' ? ", a régi tag marad."_w1250 : ", kihagyom."), true);
}

compressor& arc_session::own_compressor() {
    if (!compressor_) compressor_ = std::make_unique<compressor>(options_.level, segments_.get());
    return *compressor_;
}

// New members stand first in the new archive, in argument order. A name the
// header cannot hold is left out like a file that cannot be opened.
void arc_session::add_named_files() {
    unsigned distinct = 0;
    for (int i = 3; i < argc_; ++i) distinct += repeated_argument(i) ? 0 : 1;
    const unsigned workers = std::min(threads_, distinct);
    if (workers > 1)
        pipeline_ = std::make_unique<member_pipeline>(workers, has_identity_ ? &identity_ : nullptr, options_.level,
                                                      segments_.get());
    if (pipeline_ && pipeline_->running()) {
        add_named_files_ahead();
    } else {
        for (int i = 3; i < argc_; ++i) {
            if (repeated_argument(i)) continue;
            bool added = false;
            if (!name_fits(argv_[i])) {
                leave_out(argv_[i], input_file::not_opened);
            } else {
                header_.name = std::strcpy(header_.name_field(), argv_[i]);
                added = add(false, 0);
            }
            if (added) ++count_;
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
            // A name the header cannot hold is queued with no file to open,
            // so that it is left out in its turn.
            pipeline_->submit(argv_[i], name_fits(argv_[i]) ? argv_[i] : "");
            queued.push_back(i);
        }
    };
    queue_more();
    while (!queued.empty()) {
        if (add_queued(false, 0)) ++count_;
        else argv_[queued.front()][0] = 0;
        queued.pop_front();
        queue_more();
    }
}

void arc_session::walk_members() {
    if (command_ == 'R' && threads_ > 1) {
        pipeline_ = std::make_unique<member_pipeline>(threads_, has_identity_ ? &identity_ : nullptr, options_.level,
                                                      segments_.get());
        scout_done_ = !pipeline_->running() || !scout_.open(archive_path_.c_str(), arc_stream::access::read);
        if (scout_done_) pipeline_.reset();
    }
    for (;;) {
        if (pipeline_) plan_replacements();
        const std::uint32_t start = archive_.tell();
        if (done_ || !arc_read_header(archive_, header_)) break;
        const bool found = matches(header_.name);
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
        case 'R': {
            // What the member takes in the archive now, header and all.
            const std::int64_t member_bytes =
                std::int64_t{archive_.tell()} - start + std::int64_t{header_.compressed_size};
            if (found && replace_member(member_bytes)) ++count_;
            else arc_copy_member(archive_, new_archive_.stream(), header_);
            break;
        }
        case 'X':
        case 'P':
            if (found) {
                extract(command_ == 'X');
                ++count_;
                done_ = stops_here();
            } else {
                arc_skip_data(archive_, header_);
            }
            break;
        case 'L':
            if (found) {
                if (visit_) visit_(header_);
                else if (options_.walk) options_.walk(header_);
                ++count_;
                done_ = stops_here();
            }
            arc_skip_data(archive_, header_);
            break;
        }
    }
    stop_pipeline();
}

// X, P and L without wildcards stop after as many members as names, once
// every name has had its member: a name found twice does not keep a later
// one from being found.
bool arc_session::stops_here() const { return nfiles_ >= 0 && count_ >= nfiles_ && all_matched(); }

// R's arc_add(1) for the member just read: from the pipeline when the scout
// saw this member, else here and now. False when the old member stays.
bool arc_session::replace_member(std::int64_t member_bytes) {
    if (pipeline_) {
        if (!plan_.empty()) {
            const std::string planned = std::move(plan_.front());
            plan_.pop_front();
            if (planned == header_.name) return add_queued(true, member_bytes);
            stop_pipeline();  // the archive is not what the scout read
        }
    }
    return add(true, member_bytes);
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

// From here on the command finishes: an interrupt is held off until the new
// archive is in place (or the old one stays because that failed), so that
// what the command ends with tells which archive there is.
void arc_session::commit() {
    // The last moment an interrupt can still leave the old archive in place.
    arc_check_interrupt();
    platform::interrupts_held hold;
    new_archive_.finish();
    // Windows cannot replace a file that is still open.
    archive_.close();
    // A move would leave the archive's other names with the old one.
    if (has_identity_ && identity_.link_count > 1) {
        new_archive_.replace_in_place(archive_path_.c_str(), identity_);
    } else {
        lock_.before_move();
        new_archive_.replace(archive_path_.c_str());
    }
    hold.done();
}

// arc_add: adds the file of the current name (the argument for A, the
// member's lowered base name for R) as a new member under that name; for R
// `freed` is what the old member takes. False, said why, when the file is
// left out (R then keeps the old member).
bool arc_session::add(bool replace, std::int64_t freed) {
    arc_stream input;
    std::uint64_t size = 0;
    input_file state = open_member_file(input, header_.name, has_identity_ ? &identity_ : nullptr, size);
    if (state == input_file::opened && !admit(header_.name, size, freed)) state = input_file::no_room;
    if (state != input_file::opened) {
        leave_out(header_.name, state);
        return false;
    }
    if (replace) arc_skip_data(archive_, header_);
    const member_place place = begin_member();
    member_input reader(input);
    archive_sink sink(new_archive_.stream());
    const member_shown shown(options_.progress, header_.name, size);
    const compression packed = own_compressor().compress_member(reader, sink, options_.progress);
    end_member(place, input, input.failed(), reader.too_long(), packed, reader.size(), reader.crc());
    return true;
}

// The same for the pipeline's front member.
bool arc_session::add_queued(bool replace, std::int64_t freed) {
    const std::string name = pipeline_->front_name();
    input_file state = pipeline_->open_front();
    if (state == input_file::opened && !admit(name.c_str(), pipeline_->front_size(), freed)) {
        pipeline_->drop_front();
        state = input_file::no_room;
    }
    if (state != input_file::opened) {
        leave_out(name.c_str(), state);
        return false;
    }
    if (replace) arc_skip_data(archive_, header_);
    const member_shown shown(options_.progress, name, pipeline_->front_size());
    write_queued_member();
    return true;
}

// The pipeline's front member, written as add writes one.
void arc_session::write_queued_member() {
    std::strcpy(header_.name_field(), pipeline_->front_name().c_str());
    header_.name = header_.name_field();
    const member_place place = begin_member();
    archive_sink sink(new_archive_.stream());
    const std::unique_ptr<compressed_member> member = pipeline_->next(sink, options_.progress);
    end_member(place, member->input, member->read_failed, member->too_long, member->result, member->size,
               member->crc);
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
// be read to its end is an error, never a shorter member, and so is one
// that grew past what the size field holds.
void arc_session::end_member(const member_place& place, arc_stream& input, bool read_failed, bool too_long,
                             const compression& packed, std::uint32_t size, std::uint16_t crc) {
    arc_stream& out = new_archive_.stream();
    if (read_failed) arc_raise_about(header_.name, "Olvasási hiba!"_w1250);
    if (too_long) arc_raise_about(header_.name, "Túl nagy az archívum!"_w1250);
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
    if (input.failed()) arc_raise_about(header_.name, "Olvasási hiba!"_w1250);
    header_.uncompressed_size = header_.compressed_size = size;
    header_.file_crc = out.crc();
}

// Whether the file at `path` is the archive being read (under another name,
// a hard link).
bool arc_session::is_the_archive(const char* path) const {
    platform::file_information info{};
    return has_identity_ && information_at(path, info) && platform::same_file(info, identity_);
}

// Why a member's file may not take the name, or "": what stands there is
// replaced by the new file in one step, never written through, so a
// symbolic link there goes (the file does not go where it points) and a
// hard link keeps the other file's bytes; but a folder, a named pipe or a
// device is no file to replace, and a read-only file and the archive being
// read are never replaced.
std::string arc_session::target_refusal(const std::string& name) const {
    switch (platform::kind_of(name.c_str())) {
    case platform::path_kind::none:
    case platform::path_kind::link: return "";
    case platform::path_kind::folder: return "mappa áll a helyén"_w1250;
    case platform::path_kind::other: return "nem közönséges fájl áll a helyén"_w1250;
    case platform::path_kind::file: break;
    }
    if (is_the_archive(name.c_str())) return "ez maga az olvasott archívum"_w1250;
    platform::file_information info{};
    if (information_at(name.c_str(), info) && refuses_writing(name.c_str(), info)) return "csak olvasható"_w1250;
    return "";
}

// The name the member's file takes, and its temporary file beside it (with
// the rights and owner of the file it replaces). A name that cannot be
// taken is asked another one for, or the member is skipped with a word
// (false).
bool arc_session::choose_target(std::string& target, temp_beside& temp) {
    std::string name = header_.name;
    for (;;) {
        std::string why = target_refusal(name);
        if (why.empty() && !temp.create(name.c_str())) why = "nem tudom létrehozni"_w1250;
        if (why.empty()) {
            if (platform::kind_of(name.c_str()) == platform::path_kind::file)
                platform::copy_access_rights(name.c_str(), temp.path().c_str());
            target = name;
            return true;
        }
        std::string new_name;
        if (!options_.messages || !options_.messages->ask_new_name(name, why, new_name) || new_name.empty()) {
            notice(shown_name(name) + ": " + why + ", kihagyom."_w1250, true);
            return false;
        }
        name = new_name.substr(0, static_cast<std::size_t>(arc_max_name));
    }
}

// arc_extract: X to a file of the member's name in the current folder, P to
// standard output. A member whose method the archiver does not know is
// named and skipped, and so is one that turns out damaged: the walk goes on
// at the next member, where the member's declared size says it begins.
void arc_session::extract(bool to_file) {
    if (header_.method > 1) {
        notice(shown_name(header_.name) + ": ismeretlen tömörítési mód, kihagyom."_w1250, true);
        arc_skip_data(archive_, header_);
        return;
    }
    const std::uint64_t next = std::uint64_t{archive_.tell()} + header_.compressed_size;
    if (to_file) {
        extract_to_file(next);
        return;
    }
    const std::string name = header_.name;
    crc_writer out;
    try {
        decode_member(out, nullptr);
    } catch (const arc_error& e) {
        // What cannot be written there cannot be undone nor anything after it.
        if (out.failed()) arc_raise_about("szabványos kimenet"_w1250, e.message);
        if (!passes_over(name, e, false, next)) throw;
    }
    // Bytes still in the buffer are written only now, a few of them too.
    if (std::fflush(stdout) != 0) arc_raise_about("szabványos kimenet"_w1250, "Írás hiba!"_w1250);
}

// The member's bytes go to a temporary file beside its name, which takes the
// name only when they decoded whole with the right CRC: a member that fails
// leaves the file it would replace as it was, and no temporary file.
void arc_session::extract_to_file(std::uint64_t next) {
    temp_beside temp;
    std::string target;
    if (!choose_target(target, temp)) {
        arc_skip_data(archive_, header_);
        return;
    }
    crc_writer out(temp.stream());
    try {
        const member_shown shown(options_.progress, target, header_.uncompressed_size);
        decode_member(out, options_.progress);
        if (!temp.stream().close()) arc_raise("Írás hiba!"_w1250);
    } catch (const arc_error& e) {
        const bool output_failed = out.failed() || temp.stream().failed();
        temp.discard();
        if (!passes_over(target, e, output_failed, next)) throw;
        return;
    }
    if (!temp.put_in_place(target.c_str()))
        notice(shown_name(target) + ": nem tudom a helyére tenni, kihagyom."_w1250, true);
}

// The member's bytes, stored or compressed, through `out` in large pieces,
// checked against the CRC of the header: a damaged member never passes for
// a good one.
void arc_session::decode_member(crc_writer& out, arc_progress* progress) {
    output_buffer buffered(out);
    if (header_.method == 1) {
        expand_member(archive_, header_, buffered, progress);
    } else {
        unsigned char buffer[4096];
        for (std::uint32_t left = header_.compressed_size; left > 0;) {
            const std::size_t n = left < sizeof buffer ? left : sizeof buffer;
            if (archive_.read(buffer, n) != n) arc_raise("Olvasási hiba!"_w1250);
            buffered.put(buffer, n);
            if (progress) progress->step();
            left -= static_cast<std::uint32_t>(n);
        }
    }
    buffered.flush();
    if (out.crc() != header_.file_crc) arc_raise("CRC hiba!"_w1250);
}

// After a member that failed to come out: true when it was only that member
// (its data damaged, its file not written), which is named with the reason,
// the walk going on at `next`; false for what ends the command (an
// interrupt, no memory, an archive that can no longer be read).
bool arc_session::passes_over(const std::string& name, const arc_error& error, bool output_failed,
                              std::uint64_t next) {
    if (error.general || archive_.failed()) return false;
    const std::string why = output_failed ? "nem tudom kiírni"_w1250 : "sérült tag"_w1250;
    notice(shown_name(name) + ": " + why + ", kihagyom (" + error.message + ")", true);
    if (next > largest_archive || !archive_.seek(static_cast<std::uint32_t>(next))) arc_raise("Olvasási hiba!"_w1250);
    return true;
}

}  // namespace velkor::detail
