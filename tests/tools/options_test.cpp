// The command line as every tool reads it (tools/common/options.h).
#include "tools/common/options.h"

#include <gtest/gtest.h>

namespace velkor::tools {
namespace {

// The second string of a rule makes the option take a value and is the word the error names, as in
// "--wait needs SECONDS". "--tsv" has none, so "--tsv=1" is rejected as unknown instead of having
// its value ignored.
constexpr option_rule rules[] = {{"--tsv"}, {"--wait", "SECONDS"}, {"-j", "THREADS"}};

struct read_case {
    std::vector<std::string> arguments;
    std::string options;   // name=value each, separated by spaces
    std::string operands;  // separated by spaces
};

// A space follows each pair, the last one too, so the expected strings end in one. An option
// without a value shows as "--tsv= ", in the same form as one given an empty value ("--wait= ").
std::string shown(const command_line& line) {
    std::string text;
    for (const given_option& o : line.options) text += std::string(o.name) + "=" + o.value + " ";
    return text;
}

std::string joined(const std::vector<std::string>& operands) {
    std::string text;
    for (const std::string& o : operands) text += o + " ";
    return text;
}

TEST(CommandLine, OptionsStandAnywhereAndDoubleDashEndsThem) {
    const read_case cases[] = {
        {{"a", "--tsv", "b"}, "--tsv= ", "a b "},
        {{"--wait", "5", "t"}, "--wait=5 ", "t "},
        {{"--wait=0.5", "t"}, "--wait=0.5 ", "t "},
        {{"-j4", "-j", "7", "x"}, "-j=4 -j=7 ", "x "},
        // A value is taken as it is, even when it begins with '-'.
        {{"--wait", "-1"}, "--wait=-1 ", ""},
        {{"--wait="}, "--wait= ", ""},
        // After "--" everything is an operand, "--" and "--help" too.
        {{"t", "--", "-x", "--tsv", "--", "--help"}, "", "t -x --tsv -- --help "},
        // A lone "-" is a name (standard input, a file called "-").
        {{"-", "--tsv"}, "--tsv= ", "- "},
        {{}, "", ""},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        command_line line;
        std::string error;
        ASSERT_TRUE(read_command_line(c.arguments, rules, line, error)) << error;
        EXPECT_EQ(shown(line), c.options);
        EXPECT_EQ(joined(line.operands), c.operands);
        // The "--help" behind "--" must leave the flag unset as well: there it is only an operand.
        EXPECT_FALSE(line.help || line.version);
    }
}

TEST(CommandLine, UnknownOptionsAndMissingValuesAreErrors) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"locate", "t.dbf", "NEV", "-Mínusz"}, "unknown option -Mínusz (a name or a value that begins with - goes after --)"},
        {{"--waitx", "1"}, "unknown option --waitx"},
        {{"--ts"}, "unknown option --ts"},
        {{"--tsv=1"}, "unknown option --tsv=1"},
        {{"t", "--wait"}, "--wait needs SECONDS"},
        {{"-j"}, "-j needs THREADS"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(joined(arguments));
        command_line line;
        std::string error;
        EXPECT_FALSE(read_command_line(arguments, rules, line, error));
        // Only the beginning is compared, so a message may go on after the row's text. An error
        // shorter than the row comes back whole from substr and fails the comparison.
        EXPECT_EQ(error.substr(0, message.size()), message);
    }
}

TEST(CommandLine, HelpAndVersionEndTheReading) {
    command_line help, version;
    std::string error;
    // "-h" stops the reading with success, so the unknown option behind it is never reported, and
    // the operand before it does no harm.
    ASSERT_TRUE(read_command_line({"a", "-h", "--bogus"}, rules, help, error));
    EXPECT_TRUE(help.help);
    ASSERT_TRUE(read_command_line({"--version", "--bogus"}, rules, version, error));
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
    command_line late;
    // Arguments are taken in order: here the unknown option comes first, and the later "--help"
    // cannot rescue the call.
    EXPECT_FALSE(read_command_line({"--bogus", "--help"}, rules, late, error));
}

}  // namespace
}  // namespace velkor::tools
