// velkor-outline [--tsv] [--search TEXT | --next TEXT | --previous TEXT]... FILE
//
// Loads FILE as the viewer does and prints its outline, one node per line in
// insertion order; then runs each search in turn as the viewer would (the
// search button, F3, Shift+F3) and prints "search<TAB>INDEX", INDEX being the
// line of the node found (0-based) or -1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/files.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/file_constants.h"
#include "viewer/document_loader.h"
#include "viewer/main_window_model.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_listing.h"

namespace {

using namespace velkor;

constexpr int exit_error = 2;    // bad arguments, a missing or unreadable FILE
constexpr int exit_failed = 1;   // a FILE the viewer cannot load, output that cannot be written

const char usage[] =
    "usage: velkor-outline [--tsv] [--search TEXT | --next TEXT | --previous TEXT]... FILE\n"
    "  Prints the outline of the XML document FILE, one node per line.\n"
    "  --tsv            DEPTH, IMAGE, CHILDREN, EXPANDED and TEXT, separated by TABs\n"
    "  --search TEXT    after the outline, the search button: TEXT from the node the\n"
    "                   last search ended at (at first the document's first node;\n"
    "                   after a search that found nothing, the first node again)\n"
    "  --next TEXT      F3: the next node with TEXT after the current one (the node\n"
    "                   found last; at first none, so the first node is tested\n"
    "                   first), round the end once\n"
    "  --previous TEXT  Shift+F3: the same backwards\n"
    "                   Each search prints \"search<TAB>LINE\", LINE counted from 0,\n"
    "                   or -1 when nothing is found.\n"
    "  -h, --help       this text\n";

struct search_option {
    viewer_command command;
    std::string text;
};

struct options {
    bool help = false;
    bool tsv = false;
    std::vector<search_option> searches;
    std::string file;
};

// The search options and the viewer command each stands for.
struct search_flag {
    const char* name;
    viewer_command command;
};
constexpr search_flag search_flags[] = {
    {"--search", viewer_command::search},
    {"--next", viewer_command::find_next},
    {"--previous", viewer_command::find_previous},
};

const search_flag* search_flag_named(const std::string& name) {
    for (const search_flag& flag : search_flags)
        if (name == flag.name) return &flag;
    return nullptr;
}

int fail(const std::string& message, int status = exit_error) {
    std::fprintf(stderr, "velkor-outline: %s\n", message.c_str());
    return status;
}

// False (and a message) for arguments the tool does not take.
bool parse(const std::vector<std::string>& arguments, options& out, std::string& error) {
    bool have_file = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!options_ended && a == "--") {
            options_ended = true;
        } else if (!options_ended && (a == "--help" || a == "-h")) {
            out.help = true;
            return true;
        } else if (!options_ended && a == "--tsv") {
            out.tsv = true;
        } else if (const search_flag* flag = options_ended ? nullptr : search_flag_named(a)) {
            if (i + 1 == arguments.size()) {
                error = a + " needs a TEXT";
                return false;
            }
            out.searches.push_back({flag->command, arguments[++i]});
        } else if (!options_ended && a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (have_file) {
            error = "only one FILE, please";
            return false;
        } else {
            out.file = a;
            have_file = true;
        }
    }
    if (!have_file) error = "no FILE given";
    return have_file;
}

// The FILE and the search texts in Windows-1250; false (and a message) for
// one that has no form there: made '?', it would name another file or look
// for another text.
bool arguments_in_ansi(options& opts, std::string& error) {
    std::string converted;
    const auto convert = [&](std::string& text) {
        if (platform::utf8_to_ansi_exactly(text, converted)) {
            text = converted;
            return true;
        }
        error = "\"" + text + "\" has characters that Windows-1250 cannot hold";
        return false;
    };
    for (search_option& search : opts.searches)
        if (!convert(search.text)) return false;
    return convert(opts.file);
}

enum class document_state { readable, unreadable, too_big };

// The loader shows a missing or unreadable file as an empty outline (the
// viewer's behaviour); the tool asks first, so a mistyped name is an error.
// It asks as the loader opens, for reading only. A file of 4 GiB or more
// has no 32-bit size, and the loader would show it empty.
document_state check_document(const char* path) {
    files probe(path, 0);
    if (!probe.open_for_reading(document_share, FILE_ATTRIBUTE_NORMAL)) return document_state::unreadable;
    platform::file_information information{};
    if (!probe.file_info(&information) || (information.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return document_state::unreadable;
    return information.size_high != 0 ? document_state::too_big : document_state::readable;
}

// The viewer's window as its searches see it: the outline, a search field
// holding the text of the option at hand, and the node found last standing
// for the tree's selection.
class search_window final : public main_window_model::window {
public:
    explicit search_window(memory_outline& outline) : outline_(outline) {}

    // The text typed into the search field (already in the ANSI code page),
    // cut to what the field takes.
    void type_search_text(const std::string& text) { field_text_ = text.substr(0, search_field_limit); }

private:
    OutlineSink& outline_sink() override { return outline_; }
    const OutlineView& outline_view() override { return outline_; }
    void show_caption(const char*) override {}
    void read_search_text(char* buffer, int capacity) override {
        const std::size_t length = std::min(field_text_.size(), static_cast<std::size_t>(capacity - 1));
        field_text_.copy(buffer, length);
        buffer[length] = '\0';
    }
    void select_found(NodeHandle node) override { selected_ = node; }
    NodeHandle selected_node() override { return selected_; }
    void show_node_text(const char*) override {}
    std::string pick_document(const char*, const picker_settings&) override { return ""; }
    void end() override {}

    memory_outline& outline_;
    std::string field_text_;
    NodeHandle selected_;
};

void write(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// Whether everything written to standard output got there.
bool output_written() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

}  // namespace

int main(int argc, char** argv) {
    platform::use_utf8_console();
    platform::set_binary_output(stdout);
    options opts;
    std::string error;
    if (!parse(platform::utf8_arguments(argc, argv), opts, error)) {
        std::fprintf(stderr, "velkor-outline: %s\n%s", error.c_str(), usage);
        return exit_error;
    }
    if (opts.help) {
        std::fputs(usage, stdout);
        return output_written() ? 0 : fail("the output could not be written", exit_failed);
    }
    const std::string shown_file = opts.file;  // as the user wrote it
    if (!arguments_in_ansi(opts, error)) return fail(error);
    const std::string& path = opts.file;
    switch (check_document(path.c_str())) {
        case document_state::unreadable:
            return fail(shown_file + ": no such file, or it cannot be read");
        case document_state::too_big:
            return fail(shown_file + ": 4 GiB or more, larger than the viewer can load", exit_failed);
        case document_state::readable:
            break;
    }

    const listing_form form = opts.tsv ? listing_form::tsv : listing_form::tree;
    if (opts.searches.empty()) {
        // Nothing searches the outline: its lines go out as it is built.
        listing_writer writer(form, [](const char* bytes, std::size_t size) {
            return std::fwrite(bytes, 1, size, stdout) == size;
        });
        load_document(writer, path.c_str());
        if (!writer.finish() || !output_written()) return fail("the output could not be written", exit_failed);
        return 0;
    }

    memory_outline outline;
    search_window window(outline);
    main_window_model viewer(window, "");
    viewer.open_document(path.c_str());
    std::string out;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        append_outline_line(outline, i, form, out);
        if (out.size() >= (1u << 16)) {
            write(out);
            out.clear();
        }
    }
    for (const search_option& search : opts.searches) {
        window.type_search_text(search.text);
        const NodeHandle found = viewer.run(search.command);
        out += "search\t" + std::to_string(outline.index_of(found)) + "\n";
    }
    write(out);
    if (!output_written()) return fail("the output could not be written", exit_failed);
    return 0;
}
