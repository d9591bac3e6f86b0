/*
 * Shows the archiver's notices on standard error and asks there for a new member name, reading the
 * answer from standard input. Text is put together in Windows-1250 and becomes UTF-8 only as it is
 * written; an answer is converted the other way.
 */
#include "archive/arc_messages.h"

#include <cstdio>

#include "archive/arc_command.h"
#include "archive/arc_format.h"
#include "archive/arc_progress.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/w1250.h"

namespace velkor {

namespace {

// Standard output first, and no progress line left open before the text.
void write_err(const std::string& ansi) {
    std::fflush(stdout);
    end_progress_line();
    platform::write_text(stderr, platform::ansi_to_utf8(ansi));
}

void write_line(const std::string& ansi) { write_err(ansi + "\n"); }

class console final : public arc_messages {
public:
    void notice(const std::string& text, bool) override { write_line(text); }

    bool ask_new_name(const std::string& name, const std::string& reason, std::string& new_name) override {
        if (!platform::standard_input_is_terminal()) return false;
        for (;;) {
            const std::string prompt = shown_name(name) + ": " + reason + ". Új név (üres sor: kihagyom): "_w1250;
            write_err(prompt);
            // The limit leaves out the closing zero, hence one byte more; a longer answer is cut.
            char line[arc_max_name + 1];
            arc_read_line(line, arc_max_name);
            // End of input also reads as an empty line, so the loop cannot go on asking for ever.
            if (line[0] == 0) return false;
            // The terminal speaks UTF-8; a name that Windows-1250 cannot
            // hold would become another name.
            if (platform::utf8_to_ansi_exactly(line, new_name)) return true;
            write_line("Ez a név nem írható le a Windows-1250 kódlappal."_w1250);
        }
    }
};

}  // namespace

arc_messages& console_messages() {
    static console messages;
    return messages;
}

std::string shown_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, letters from 0x80 up would compare as negative and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        // Backslash, x, two digits and the closing zero: a line feed becomes \x0A.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        out += escape;
    }
    return out;
}

}  // namespace velkor
