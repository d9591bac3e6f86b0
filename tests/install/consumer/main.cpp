// Uses the installed library through its umbrella header only.
#include <velkor.h>

#include <cstdio>
#include <string>

int main() {
    using namespace velkor::literals;
    std::string text = "árvíztűrő"_w1250;
    velkor::hun_upper(text.data());
    std::printf("%s %s\n", velkor::setting_by_name("SET_DECIMAL"), velkor::platform::ansi_to_utf8(text).c_str());
}
