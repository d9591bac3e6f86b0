/*
 * Passes console text and arguments through as the bytes they are, without conversion.
 */
#include "platform/console.h"

namespace velkor::platform {

void set_binary_output(std::FILE*) {}

void use_utf8_console() {}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Skips argv[0], the program's name.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

// A short write gives false; empty text gives true.
bool write_text(std::FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

}  // namespace velkor::platform
