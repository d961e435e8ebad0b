// The one command-line reader of the fronts: each front gives a table of its options, with the
// lines its --help shows for each, and reads the arguments as tokens in their order.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One option of a front. `name` is its long form ("--output"); `alias` another spelling ("-h")
// or empty. An option that takes a value takes it as "--name VALUE" (the next argument, whatever
// it is) or "--name=VALUE"; one that takes none is only ever written as it stands. `help` is
// what --help shows for it, its lines as they stand (empty: the front's text names it itself).
struct OptionRow {
    std::string_view name;
    std::string_view alias = {};
    bool takesValue = false;
    std::string_view help = {};
};

struct CommandLineRules {
    std::span<const OptionRow> options;
    // Whether a lone "-" is a PATH (as for the reader) or an unknown option.
    bool dashIsOperand = true;
};

// An argument as the table reads it. Arguments after "--" are all operands.
struct Token {
    enum class Kind {
        option,        // options[option] given; `value` holds its value when it takes one
        operand,       // `text` is the argument
        unknown,       // `text` looks like an option the table does not have
        missingValue,  // options[option] takes a value and the arguments ended before it
    };
    Kind kind = Kind::operand;
    std::size_t option = 0;
    std::string text;
    std::string value;
};

// Every argument as a token, in order; reading never stops early, so a front decides for itself
// which of an unknown option and a --help before or after it counts.
std::vector<Token> ReadCommandLine(const std::vector<std::string>& arguments, const CommandLineRules& rules);

// The help lines of the table's options, in the table's order.
std::string OptionsHelp(std::span<const OptionRow> options);

}  // namespace app
