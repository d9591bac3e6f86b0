// velkor-outline [--tsv] [--search TEXT]... FILE
//
// Loads FILE as the viewer does and prints its outline, one node per line in
// insertion order; then runs each search as the viewer's search button would
// and prints "search<TAB>INDEX", INDEX being the line of the node found
// (0-based) or -1.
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

constexpr int exit_error = 2;

const char usage[] =
    "usage: velkor-outline [--tsv] [--search TEXT]... FILE\n"
    "  Prints the outline of the XML document FILE, one node per line.\n"
    "  --tsv          DEPTH, IMAGE, CHILDREN, EXPANDED and TEXT, separated by TABs\n"
    "  --search TEXT  after the outline, search TEXT from the last node found\n"
    "                 (at first the document's first node): \"search<TAB>LINE\",\n"
    "                 LINE counted from 0, or -1 when nothing is found\n";

struct options {
    bool tsv = false;
    std::vector<std::string> searches;
    std::string file;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "velkor-outline: %s\n", message.c_str());
    return exit_error;
}

// False (and a message) for arguments the tool does not take.
bool parse(const std::vector<std::string>& arguments, options& out, std::string& error) {
    bool have_file = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!options_ended && a == "--") {
            options_ended = true;
        } else if (!options_ended && a == "--tsv") {
            out.tsv = true;
        } else if (!options_ended && a == "--search") {
            if (i + 1 == arguments.size()) {
                error = "--search needs a TEXT";
                return false;
            }
            out.searches.push_back(arguments[++i]);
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

// The loader creates a missing file (the viewer's behaviour); the tool asks
// first, so a mistyped name is an error and leaves nothing behind.
bool is_readable_file(const char* path) {
    files probe(path, 0);
    if (!probe.open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return false;
    platform::file_information information{};
    return probe.file_info(&information) && (information.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The viewer's search button: the text typed into the search field (in the
// ANSI code page, cut to what the field takes), then the viewer's own step.
NodeHandle search_as_the_viewer(const memory_outline& outline, NodeHandle start, const std::string& utf8_text) {
    std::string field_text = platform::utf8_to_ansi(utf8_text);
    if (field_text.size() > search_field_limit) field_text.resize(search_field_limit);
    return search_step(outline, start, field_text);
}

void write(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
    platform::set_binary_output(stdout);
    options opts;
    std::string error;
    if (!parse(platform::utf8_arguments(argc, argv), opts, error)) {
        std::fprintf(stderr, "velkor-outline: %s\n%s", error.c_str(), usage);
        return exit_error;
    }
    const std::string path = platform::utf8_to_ansi(opts.file);
    if (!is_readable_file(path.c_str())) return fail(opts.file + ": no such file, or it cannot be read");

    memory_outline outline;
    NodeHandle start = load_document(outline, path.c_str());

    const listing_form form = opts.tsv ? listing_form::tsv : listing_form::tree;
    std::string out;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        append_outline_line(outline, i, form, out);
        if (out.size() >= (1u << 16)) {
            write(out);
            out.clear();
        }
    }
    for (const std::string& text : opts.searches) {
        start = search_as_the_viewer(outline, start, text);
        out += "search\t" + std::to_string(outline.index_of(start)) + "\n";
    }
    write(out);
    if (std::fflush(stdout) != 0) return fail("the output could not be written");
    return 0;
}
