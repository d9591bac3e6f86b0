// Shortcuts on POSIX: desktop launchers in the Desktop Entry format.
//
// Exec= is what desktops run: the target and the words of the arguments,
// each quoted by the format's rules, so no text of the caller can add a
// command, a field code or a line of its own. The X-Velkor- keys keep the
// three texts exactly as given, for read_shell_link.
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/native_path.h"
#include "platform/shortcut.h"

namespace velkor::platform {
namespace {

std::string& desktop_override() {
    static std::string folder;
    return folder;
}

// The string escapes of the format: a value stays on its line.
std::string escape_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescape_value(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        default: out += text[i];
        }
    }
    return out;
}

// One word of Exec=, always quoted; '%' doubled so it is no field code.
std::string exec_word(std::string_view word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + '"';
}

// The words of a Windows command line: blanks separate, double quotes group,
// backslashes before a quote escape it (2n -> n and the quote groups,
// 2n+1 -> n and a literal quote), other backslashes are themselves.
std::vector<std::string> command_words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) return words;
        std::string word;
        bool quoted = false;
        for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
            if (line[i] == '\\') {
                std::size_t n = 0;
                while (i < line.size() && line[i] == '\\') ++n, ++i;
                if (i < line.size() && line[i] == '"') {
                    word.append(n / 2, '\\');
                    if (n % 2) word += '"';
                    else quoted = !quoted;
                } else {
                    word.append(n, '\\');
                    --i;
                }
            } else if (line[i] == '"') {
                quoted = !quoted;
            } else {
                word += line[i];
            }
        }
        words.push_back(std::move(word));
    }
}

std::string base_name(std::string_view path) {
    std::size_t cut = path.size();
    while (cut > 0 && !is_separator(path[cut - 1])) --cut;
    std::string_view name = path.substr(cut);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

std::string desktop_folder() {
    if (!desktop_override().empty()) return desktop_override();
    std::string folder;
    if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && *xdg == '/') {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        folder = std::string(home) + "/Desktop";
    } else {
        return {};
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return library_name(folder);
}

void set_desktop_folder(std::string folder) { desktop_override() = std::move(folder); }

com_result make_shell_link(const char* link_path, const char* target, const char* arguments,
                           const char* working_folder) {
    if (!link_path || !*link_path) return result_invalid_arg;
    const std::string_view args = arguments ? arguments : "";
    const std::string_view dir = working_folder ? working_folder : "";
    const std::string_view program = target ? target : "";

    std::string exec = exec_word(native_path(program));
    for (const std::string& word : command_words(args)) exec += ' ' + exec_word(ansi_to_utf8(word));

    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry += "Name=" + escape_value(ansi_to_utf8(base_name(link_path))) + '\n';
    entry += "Exec=" + escape_value(exec) + '\n';
    if (!dir.empty()) entry += "Path=" + escape_value(native_path(dir)) + '\n';
    entry += "Terminal=false\n";
    entry += "X-Velkor-Target=" + escape_value(ansi_to_utf8(program)) + '\n';
    entry += "X-Velkor-Arguments=" + escape_value(ansi_to_utf8(args)) + '\n';
    entry += "X-Velkor-Working-Folder=" + escape_value(ansi_to_utf8(dir)) + '\n';
    return write_file_atomically(native_path(link_path), entry, 0755) ? result_ok : result_fail;
}

com_result read_shell_link(const char* link_path, shortcut_info& out) {
    if (!link_path) return result_invalid_arg;
    std::ifstream in(native_path(link_path), std::ios::binary);
    if (!in) return result_fail;
    std::string line;
    bool header = false, target = false;
    shortcut_info info;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "[Desktop Entry]") header = true;
        const auto eq = line.find('=');
        if (!header || eq == std::string::npos) continue;
        const std::string_view key = std::string_view(line).substr(0, eq);
        const std::string value = utf8_to_ansi(unescape_value(std::string_view(line).substr(eq + 1)));
        if (key == "X-Velkor-Target") {
            info.target = value;
            target = true;
        } else if (key == "X-Velkor-Arguments") {
            info.arguments = value;
        } else if (key == "X-Velkor-Working-Folder") {
            info.working_folder = value;
        }
    }
    if (!target) return result_fail;
    out = std::move(info);
    return result_ok;
}

}  // namespace velkor::platform
