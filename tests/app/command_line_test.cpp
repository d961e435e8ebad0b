// The fronts' one command-line reader, on a table of its own; and the archive formats that the
// help names, named by the manual and the README as well.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "source/issue_formats.h"

namespace {

using app::OptionRow;
using app::Token;

// Checks the command-line reader on a table with a flag, an option that takes a value and an
// option with = in its name, and checks that two documents name the archive and disk image
// formats. Shown turns a token into a short text, so that a whole command line compares as a list
// of strings. FileText and Section cut one chapter out of a document, and the formats are looked
// for in that chapter alone.
constexpr OptionRow options[] = {
    {"--help", "-h", false, "  --help  help\n"},
    {"--output", {}, true, "  --output DIR  where\n"},
    {"--format=json"},
};

// A token as a short text: "option 1 =DIR", "operand A", "unknown -x", "missing 1".
std::string Shown(const Token& token) {
    switch (token.kind) {
    case Token::Kind::option:
        // The = depends on the table's takesValue, not on the length of the value, so an empty
        // value still shows: --output= gives "option 1 =", a flag just "option 0".
        return "option " + std::to_string(token.option) + (options[token.option].takesValue ? " =" + token.value : "");
    case Token::Kind::operand: return "operand " + token.text;
    case Token::Kind::unknown: return "unknown " + token.text;
    case Token::Kind::missingValue: return "missing " + std::to_string(token.option);
    }
    return {};
}

TEST(CommandLine, ReadsEveryArgumentAsATokenInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool dashIsOperand;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"nothing", {}, true, {}},
        {"a flag and its alias", {"--help", "-h"}, true, {"option 0", "option 0"}},
        {"a value after the name, whatever it is", {"--output", "--help"}, true, {"option 1 =--help"}},
        {"a value after =", {"--output=DIR", "--output="}, true, {"option 1 =DIR", "option 1 ="}},
        {"a value missing at the end", {"A", "--output"}, true, {"operand A", "missing 1"}},
        {"a flag never takes =", {"--help=yes"}, true, {"unknown --help=yes"}},
        {"an option with = in its name",
         {"--format=json", "--format=text"},
         true,
         {"option 2", "unknown --format=text"}},
        {"reading goes on past an unknown option",
         {"-x", "--help", "B"},
         true,
         {"unknown -x", "option 0", "operand B"}},
        {"-- ends the options", {"--", "--help", "--"}, true, {"operand --help", "operand --"}},
        {"a lone dash as a path", {"-"}, true, {"operand -"}},
        {"a lone dash as an option", {"-"}, false, {"unknown -"}},
        {"an empty argument is a path", {""}, false, {"operand "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        for (const Token& token : app::ReadCommandLine(c.arguments, {options, c.dashIsOperand})) {
            shown.push_back(Shown(token));
        }
        EXPECT_EQ(shown, c.tokens);
    }
}

TEST(CommandLine, TheHelpIsTheOptionsLinesInTheTablesOrder) {
    // The row of --format=json has no help text and adds nothing to the result.
    EXPECT_EQ(app::OptionsHelp(options), "  --help  help\n  --output DIR  where\n");
}

// A path that does not open gives an empty text, not an error; Section then returns an empty part,
// and the ASSERT_FALSE lines of the test stop on it.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of `text` from the first line holding `start` to the next line holding `end`.
std::string Section(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    if (from == std::string::npos) return {};
    // The search for the end starts behind the heading: ".SH " also begins the manual's own
    // heading and would otherwise match at once, leaving an empty part.
    const std::size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(IssueFormats, TheManualAndTheReadmeNameEveryFormatTheHelpNames) {
    const std::string manual =
        Section(FileText(LUMORA_SOURCE_DIR "/docs/lumora.1"), ".SH \"ARCHIVES AND DISK IMAGES\"", ".SH ");
    // The end mark starts with a line end and closes with a blank, so a subheading "### " does not
    // cut the part short.
    const std::string readme =
        Section(FileText(LUMORA_SOURCE_DIR "/README.md"), "## Opening an issue from an archive or disk image", "\n## ");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    // The two lists can differ in length, so both are seen through spans of one type, as a braced
    // list in a range-for needs.
    for (const auto& formats : {std::span<const std::string_view>(source::archiveFormats),
                                std::span<const std::string_view>(source::diskImageFormats)}) {
        for (const std::string_view format : formats) {
            SCOPED_TRACE(std::string(format));
            EXPECT_NE(manual.find(format), std::string::npos) << "lumora(1) does not name it";
            EXPECT_NE(readme.find(format), std::string::npos) << "the README does not name it";
        }
    }
}

}  // namespace
