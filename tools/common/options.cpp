/*
 * Sorts arguments into operands and options in one pass from left to right. Each option is looked
 * up in the tool's rules by rule_for, which also reports where a value inside the same argument
 * begins; otherwise the loop takes the next argument as the value. Results are appended to the
 * caller's command_line, so entries read before an error remain there.
 */
#include "tools/common/options.h"

namespace velkor::tools {
namespace {

bool is_option(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// The rule the argument names, and where its value starts within it when it
// is given there ("--wait=5", "-j4"); npos when it is not.
const option_rule* rule_for(std::string_view argument, std::span<const option_rule> rules, std::size_t& inline_value) {
    for (const option_rule& rule : rules) {
        inline_value = std::string_view::npos;
        if (argument == rule.name) return &rule;
        // A rule without a value matches only its exact name.
        if (rule.value.empty() || !argument.starts_with(rule.name)) continue;
        const bool one_letter = rule.name.size() == 2 && rule.name[0] == '-' && rule.name[1] != '-';
        if (one_letter) {
            inline_value = rule.name.size();
            return &rule;
        }
        // The index is in range: the argument starts with the name but is not equal to it, so it
        // is longer. For "--wait=5" the '=' is at 6 and the value starts at 7; "--waiting" goes on
        // to the next rule.
        if (argument[rule.name.size()] == '=') {
            inline_value = rule.name.size() + 1;
            return &rule;
        }
    }
    return nullptr;
}

}  // namespace

bool read_command_line(const std::vector<std::string>& arguments, std::span<const option_rule> rules,
                       command_line& out, std::string& error) {
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (options_ended || !is_option(a)) {
            out.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            options_ended = true;
        } else if (a == "-h" || a == "--help") {
            out.help = true;
            return true;
        } else if (a == "--version") {
            out.version = true;
            return true;
        } else {
            std::size_t inline_value = 0;
            const option_rule* rule = rule_for(a, rules, inline_value);
            if (!rule) {
                error = "unknown option " + a + " (a name or a value that begins with - goes after --)";
                return false;
            }
            // The name is a view of the rule's text, which must outlive the result.
            given_option given{rule->name, {}};
            // Testing for npos rather than an empty value lets "--wait=" give an empty value
            // without consuming the next argument.
            if (inline_value != std::string_view::npos) {
                given.value = a.substr(inline_value);
            } else if (!rule->value.empty()) {
                if (i + 1 == arguments.size()) {
                    error = a + " needs " + std::string(rule->value);
                    return false;
                }
                given.value = arguments[++i];
            }
            out.options.push_back(std::move(given));
        }
    }
    return true;
}

}  // namespace velkor::tools
