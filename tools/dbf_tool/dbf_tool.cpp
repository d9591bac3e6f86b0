// The command line of velkor-dbf, run with the settings it changes put back
// afterwards.
#include "tools/dbf_tool/dbf_tool.h"

#include <string>

#include "text/settings.h"
#include "tools/common/texts.h"
#include "tools/dbf_tool/arguments.h"
#include "tools/dbf_tool/command.h"

namespace velkor::dbf_tool {

// A macro, because adjacent string literals can be joined into usage at compile time, which an
// array such as synopsis cannot.
#define VELKOR_DBF_SYNOPSIS "velkor-dbf [OPTION]... COMMAND TABLE [ARGUMENT]..."
const char synopsis[] = VELKOR_DBF_SYNOPSIS;
// This text is not derived from the commands and flags tables in arguments.cpp, so a change there
// needs its line here. The same goes for the default of --wait and for the exit statuses.
const char usage[] =
    "usage: " VELKOR_DBF_SYNOPSIS "\n"
    "  info TABLE                     the header and the fields\n"
    "  dump [--no-deleted] [--csv] TABLE\n"
    "                                 every record: its number, * when deleted, its fields\n"
    "  create [--force] TABLE NAME:TYPE[:WIDTH[:DECIMALS]]...\n"
    "                                 a new table; TYPE is C, N, D, L or M\n"
    "  append TABLE [NAME=VALUE]...   a new record; prints its number\n"
    "  update TABLE RECNO NAME=VALUE...\n"
    "  delete TABLE RECNO             mark the record deleted\n"
    "  recall TABLE RECNO             take the mark away\n"
    "  sort [--plain] TABLE KEY [OUT] sort by KEY (NAME+CITY), in place or into OUT\n"
    "  seek [--partial] [--plain] TABLE FIELD[+FIELD...] KEY\n"
    "                                 the first record of KEY in a table sorted by the fields\n"
    "  locate TABLE FIELD VALUE       the first record whose FIELD holds VALUE\n"
    "  html [--no-headings] TABLE OUT [TITLE]\n"
    "                                 the live records as an HTML page\n"
    "  text TABLE OUT                 the records as fixed-width lines\n"
    "  copy-structure TABLE           an empty copy; prints its name\n"
    "  pack TABLE                     a copy of the live records; prints its name\n"
    "  append-from TABLE SOURCE       the records of another table, or the lines of a text\n"
    "options:\n"
    "  --no-deleted     leave deleted records out of dump\n"
    "  --csv            dump as CSV: the field names, then the live records\n"
    "  --force          create over an existing table\n"
    "  --plain          sort (and seek) by the bytes, accented letters after all others\n"
    "  --partial        seek the records whose key starts with KEY\n"
    "  --no-headings    an HTML page without the field names\n"
    "  --ansi           a table without a language byte is in the ANSI code page (1250),\n"
    "                   not 852; a new table is made so\n"
    "  --wait SECONDS   try again this long while another process holds a lock\n"
    "                   the command needs (default 10; 0: once)\n"
    "  --               ends the options: a TABLE or a VALUE that begins with - goes\n"
    "                   after it (locate t.dbf NAME -- -5)\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "Exit status: 0 done, 1 refused (no table, no such record, not found, not written),\n"
    "2 bad arguments, 3 another process held a lock too long.\n";
#undef VELKOR_DBF_SYNOPSIS

namespace {

// The settings the call changes, put back when it ends.
class settings_scope {
public:
    // The values are copied into strings, so later changes to the settings do not touch what will
    // be put back. SET_DELETED is among them because dump changes it for --no-deleted.
    settings_scope()
        : oem_(setting_value(SET_OEMTOANSI)), deleted_(setting_value(SET_DELETED)), hun_cmp_(setting_value(SET_HUN_CMP)) {}
    // Runs on every return from run after the scope is made, and also when an exception passes
    // through it.
    ~settings_scope() {
        setting_by_index(SET_OEMTOANSI, oem_.c_str());
        setting_by_index(SET_DELETED, deleted_.c_str());
        setting_by_index(SET_HUN_CMP, hun_cmp_.c_str());
    }

private:
    std::string oem_, deleted_, hun_cmp_;
};

}  // namespace

// Usage errors, help and version are settled before any setting is changed or any table opened;
// otherwise the command's own status is the result.
int run(const std::vector<std::string>& arguments, output& out, output& err) {
    command_line line;
    std::string error;
    if (!parse_arguments(arguments, line, error)) {
        err.write("velkor-dbf: " + error + "\n" + tools::usage_hint(synopsis));
        return bad_usage;
    }
    if (line.help) {
        out.write(usage);
        return done;
    }
    if (line.version) {
        out.write(tools::version_text("velkor-dbf"));
        return done;
    }
    // Must stand before the first change of a setting, or the changed value would be the one
    // saved. It also needs its name: an unnamed object would be destroyed at the end of its own
    // statement.
    const settings_scope keep;
    // Set ahead of the command, so that it already holds when the table is opened or created.
    if (line.ansi) setting_by_index(SET_OEMTOANSI, "0");
    // The command keeps references to line, out and err. It is a temporary that ends with this
    // statement, so line outlives it and the settings are put back only after it is gone.
    return command(line, out, err).run();
}

}  // namespace velkor::dbf_tool
