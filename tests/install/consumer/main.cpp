// Uses the installed library through its umbrella header only.
#include <velkor.h>

#include <cstdio>
#include <cstring>
#include <string>

// Checks that the installed header and the CMake package agree on the version, then exercises a
// few library calls and prints their results.
int main() {
    using namespace velkor::literals;
    if (std::strcmp(velkor::version, PACKAGE_VERSION) != 0) {
        std::printf("the header says %s, the CMake package %s\n", velkor::version, PACKAGE_VERSION);
        return 1;
    }
    std::string text = "árvíztűrő"_w1250;
    velkor::hun_upper(text.data());
    // The text holds Windows-1250 bytes, so it is converted to UTF-8 for printing.
    std::printf("%s %s %s\n", velkor::version, velkor::setting_by_name("SET_DECIMAL"),
                velkor::platform::ansi_to_utf8(text).c_str());
}
