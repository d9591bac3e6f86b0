// velkor-dbf [OPTION]... COMMAND TABLE [ARGUMENT]...
//
// The table engine from a terminal: the header and fields of a table, its
// records as TAB-separated lines or CSV, a new table, appending, changing,
// deleting and recalling records under the engine's locks, and the
// whole-table operations (sorting, seeking, locating, HTML and text export,
// copies, appending from other files). The commands live in tools/dbf_tool;
// this is the program around them.
#include "tools/common/front_end.h"
#include "tools/dbf_tool/dbf_tool.h"

namespace {

using namespace velkor;

// Standard output or standard error, through the front end.
class stream final : public dbf_tool::output {
public:
    using writer = bool (tools::front_end::*)(std::string_view);
    stream(tools::front_end& front, writer write) : front_(front), write_(write) {}
    void write(std::string_view text) override { (front_.*write_)(text); }

private:
    tools::front_end& front_;
    writer write_;
};

}  // namespace

int main(int argc, char** argv) {
    tools::front_end front("velkor-dbf", argc, argv);
    stream out(front, &tools::front_end::out), err(front, &tools::front_end::err);
    return front.finish(dbf_tool::run(front.arguments(), out, err), dbf_tool::refused);
}
