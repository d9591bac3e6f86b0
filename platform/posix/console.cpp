/*
 * Console setup does nothing here, and the arguments pass through byte for byte, without the
 * program name.
 */
#include "platform/console.h"

namespace velkor::platform {

void set_binary_output(std::FILE*) {}

void use_utf8_console() {}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

}  // namespace velkor::platform
