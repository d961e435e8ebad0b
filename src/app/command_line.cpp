// Reading arguments against a front's table of options.
#include "app/command_line.h"

namespace app {

namespace {

// Sorts arguments into tokens in a single pass: an argument that does not look like an option
// becomes an operand, and any other is compared with the table's rows until one claims it. No
// error ends the pass; callers judge by the token's kind and use its row index to tell options
// apart. An empty argument counts as an operand.
bool IsOptionLike(const std::string& argument, bool dashIsOperand) {
    return !argument.empty() && argument[0] == '-' && (argument.size() > 1 || !dashIsOperand);
}

}  // namespace

std::vector<Token> ReadCommandLine(const std::vector<std::string>& arguments, const CommandLineRules& rules) {
    std::vector<Token> tokens;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" is dropped; a later one is an operand.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !IsOptionLike(argument, rules.dashIsOperand)) {
            tokens.push_back({Token::Kind::operand, 0, argument, {}});
            continue;
        }
        Token token{Token::Kind::unknown, 0, argument, {}};
        for (std::size_t k = 0; k < rules.options.size(); ++k) {
            const OptionRow& option = rules.options[k];
            const bool named = argument == option.name || (!option.alias.empty() && argument == option.alias);
            const std::string withValue = std::string(option.name) + "=";
            if (named && !option.takesValue) {
                token = {Token::Kind::option, k, argument, {}};
            } else if (named && i + 1 < arguments.size()) {
                // Advancing `i` uses up the next argument, even one that looks like an option.
                token = {Token::Kind::option, k, argument, arguments[++i]};
            } else if (named) {
                token = {Token::Kind::missingValue, k, argument, {}};
            } else if (option.takesValue && argument.starts_with(withValue)) {
                // "--output=a=b" gives "a=b", and "--output=" an empty value, not missingValue.
                token = {Token::Kind::option, k, argument, argument.substr(withValue.size())};
            } else {
                continue;
            }
            break;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string OptionsHelp(std::span<const OptionRow> options) {
    std::string text;
    for (const OptionRow& option : options) text += option.help;
    return text;
}

}  // namespace app
