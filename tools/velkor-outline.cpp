// velkor-outline [--tsv] [--search TEXT | --next TEXT | --previous TEXT]... FILE
//
// Loads FILE as the viewer does and prints its outline, one node per line in
// insertion order; then runs each search in turn as the viewer would (the
// search button, F3, Shift+F3) and prints "search<TAB>INDEX", INDEX being the
// line of the node found (0-based) or -1.
#include <algorithm>
#include <string>
#include <vector>

#include "fileio/files.h"
#include "platform/file_constants.h"
#include "tools/common/front_end.h"
#include "tools/common/options.h"
#include "tools/common/texts.h"
#include "viewer/document_loader.h"
#include "viewer/main_window_model.h"
#include "viewer/memory_outline.h"
#include "viewer/outline_listing.h"

namespace {

using namespace velkor;

constexpr int exit_error = 2;    // bad arguments, a missing or unreadable FILE
constexpr int exit_failed = 1;   // a FILE the viewer cannot load, output that cannot be written

const char synopsis[] = "velkor-outline [--tsv] [--search TEXT | --next TEXT | --previous TEXT]... FILE";

// What --help prints after the synopsis.
const char details[] =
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
    "  --               ends the options: a FILE that begins with - goes after it\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "Exit status: 0 done, 1 a FILE of 4 GiB or more or output that cannot be\n"
    "written, 2 bad arguments or a FILE that cannot be read.\n";

struct search_option {
    viewer_command command;
    std::string text;
};

struct options {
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

constexpr tools::option_rule option_rules[] = {
    {"--tsv"},
    {"--search", "a TEXT"},
    {"--next", "a TEXT"},
    {"--previous", "a TEXT"},
};

// False (and a message) for a command line the tool does not take.
bool parse(const tools::command_line& line, options& out, std::string& error) {
    for (const tools::given_option& option : line.options) {
        if (option.name == "--tsv") out.tsv = true;
        for (const search_flag& flag : search_flags)
            if (option.name == flag.name) out.searches.push_back({flag.command, option.value});
    }
    if (line.operands.empty()) {
        error = "no FILE given";
        return false;
    }
    if (line.operands.size() > 1) {
        error = "only one FILE, please";
        return false;
    }
    out.file = line.operands[0];
    return true;
}

// The FILE and the search texts in Windows-1250; false (and a message) for
// one that has no form there.
bool arguments_in_ansi(options& opts, std::string& error) {
    std::string converted;
    const auto convert = [&](std::string& text) {
        if (!tools::to_ansi(text, converted, error)) return false;
        text = converted;
        return true;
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

}  // namespace

int main(int argc, char** argv) {
    tools::front_end front("velkor-outline", argc, argv);
    tools::command_line line;
    options opts;
    std::string error;
    if (!tools::read_command_line(front.arguments(), option_rules, line, error) ||
        (!line.help && !line.version && !parse(line, opts, error)))
        return front.usage_error(error, synopsis);
    if (line.help) return front.help(synopsis, details);
    if (line.version) return front.version();
    const std::string shown_file = opts.file;  // as the user wrote it
    if (!arguments_in_ansi(opts, error)) return front.fail(error, exit_error);
    const std::string& path = opts.file;
    switch (check_document(path.c_str())) {
        case document_state::unreadable:
            return front.fail(shown_file + ": no such file, or it cannot be read", exit_error);
        case document_state::too_big:
            return front.fail(shown_file + ": 4 GiB or more, larger than the viewer can load", exit_failed);
        case document_state::readable:
            break;
    }

    const listing_form form = opts.tsv ? listing_form::tsv : listing_form::tree;
    if (opts.searches.empty()) {
        // Nothing searches the outline: its lines go out as it is built.
        listing_writer writer(form, [&](const char* bytes, std::size_t size) {
            return front.out(std::string_view(bytes, size));
        });
        load_document(writer, path.c_str());
        if (!writer.finish()) return front.fail("the output could not be written", exit_failed);
        return front.finish(0, exit_failed);
    }

    memory_outline outline;
    search_window window(outline);
    main_window_model viewer(window, "");
    viewer.open_document(path.c_str());
    std::string out;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        append_outline_line(outline, i, form, out);
        if (out.size() >= (1u << 16)) {
            front.out(out);
            out.clear();
        }
    }
    for (const search_option& search : opts.searches) {
        window.type_search_text(search.text);
        const NodeHandle found = viewer.run(search.command);
        out += "search\t" + std::to_string(outline.index_of(found)) + "\n";
    }
    front.out(out);
    return front.finish(0, exit_failed);
}
