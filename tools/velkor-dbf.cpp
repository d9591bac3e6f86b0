// velkor-dbf [OPTION]... COMMAND TABLE [ARGUMENT]...
//
// The table engine from a terminal: the header and fields of a table, its
// records as TAB-separated lines or CSV, a new table, appending, changing,
// deleting and recalling records under the engine's locks, and the
// whole-table operations (sorting, seeking, locating, HTML and text export,
// copies, appending from other files). The commands live in tools/dbf_tool;
// this is the program around them.
#include <cstdio>

#include "platform/console.h"
#include "tools/dbf_tool/dbf_tool.h"

namespace {

class stream_output final : public velkor::dbf_tool::output {
public:
    explicit stream_output(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stream_); }

private:
    std::FILE* stream_;
};

}  // namespace

int main(int argc, char** argv) {
    velkor::platform::use_utf8_console();
    velkor::platform::set_binary_output(stdout);
    velkor::platform::set_binary_output(stderr);
    stream_output out(stdout), err(stderr);
    const int status = velkor::dbf_tool::run(velkor::platform::utf8_arguments(argc, argv), out, err);
    if (std::fflush(stdout) != 0) {
        std::fputs("velkor-dbf: the output could not be written\n", stderr);
        return status == 0 ? velkor::dbf_tool::refused : status;
    }
    return status;
}
