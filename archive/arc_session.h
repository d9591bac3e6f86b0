// One command on one archive, from the command letter to the new archive
// taking the old one's place: the archive being read, the new archive, the
// current header, the compressor and the members compressed ahead all belong
// to it and go with it. arc_command runs one and shows its error.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_stream.h"
#include "archive/archive_lock.h"
#include "archive/member_io.h"
#include "archive/temp_archive.h"
#include "archive/temp_beside.h"
#include "platform/file.h"

namespace velkor::detail {

class compressor;
class member_pipeline;
class segment_pool;
struct compression;

class arc_session {
public:
    // argv as arc_command takes it, at least four entries. The session lowers
    // argv[3] and may empty file arguments of A, as the command does.
    arc_session(int argc, char* argv[], const arc_options& options);
    // Files are closed and an unfinished new archive removed.
    ~arc_session();
    arc_session(const arc_session&) = delete;
    arc_session& operator=(const arc_session&) = delete;

    // Makes the command L a listing: every member that matches is handed to
    // `visit`, and the walk never stops early.
    void list_with(std::function<void(const arc_header&)> visit);

    // Runs the command to its end; an archiver error is raised as arc_error.
    void run();

private:
    // Where a new member stands in the new archive.
    struct member_place {
        std::uint32_t header_pos;
        std::uint32_t data_pos;
    };

    void parse_command();
    void open_archive();
    void put_back_leftover_backup(bool locked);
    void add_named_files();
    void add_named_files_ahead();
    void walk_members();
    bool stops_here() const;
    bool replace_member(std::int64_t member_bytes);
    void plan_replacements();
    void stop_pipeline();
    void commit();

    bool repeated_argument(int i) const;
    bool matches(const char* name);
    bool all_matched() const;
    void report_unmatched();
    bool admit(const char* name, std::uint64_t size, std::int64_t freed);
    void leave_out(const char* name, input_file why);
    bool add(bool replace, std::int64_t freed);
    bool add_queued(bool replace, std::int64_t freed);
    void write_queued_member();
    member_place begin_member();
    void end_member(const member_place& place, arc_stream& input, bool read_failed, bool too_long,
                    const compression& packed, std::uint32_t size, std::uint16_t crc);
    void store(arc_stream& input);
    bool is_the_archive(const char* path) const;
    std::string target_refusal(const std::string& name) const;
    bool choose_target(std::string& target, temp_beside& temp);
    void extract(bool to_file);
    void extract_to_file(std::uint64_t next);
    void decode_member(crc_writer& out, arc_progress* progress);
    bool passes_over(const std::string& name, const arc_error& error, bool output_failed, std::uint64_t next);
    compressor& own_compressor();
    void notice(const std::string& text, bool left_out);

    int argc_;
    char** argv_;
    arc_options options_;
    std::function<void(const arc_header&)> visit_;
    char command_ = 0;
    int nfiles_ = 0;
    int count_ = 0;
    bool done_ = false;
    std::vector<bool> matched_;  // D, X, P: which of argv[3..] matched a member (by index)
    std::string archive_path_;   // where the archive lies (links followed for A, R, D)

    archive_lock lock_;         // A, R, D: no other command changes the archive meanwhile
    arc_stream archive_;        // the archive being read, when there is one
    bool has_identity_ = false;
    platform::file_information identity_{};  // of the archive being read
    temp_archive new_archive_;  // the archive being written (A, R, D)
    // The most the new archive can grow to as far as decided: members written
    // are counted at their files' sizes, what is still to be copied at most
    // at the old archive's.
    std::int64_t planned_size_ = 0;
    arc_header header_;         // the current member's header

    unsigned threads_ = 1;
    arc_stream scout_;  // R: a second reader that finds the members to replace ahead
    arc_header scout_header_;
    bool scout_done_ = true;
    std::deque<std::string> plan_;  // the names of the members it queued

    std::unique_ptr<segment_pool> segments_;  // levels 1 to 9 on several threads
    std::unique_ptr<compressor> compressor_;
    std::unique_ptr<member_pipeline> pipeline_;  // last, so it stops first
};

}  // namespace velkor::detail
