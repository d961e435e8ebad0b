// Which colours the reader sends, for the terminal types and environments users have.
#include "platform/colour_capability.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/vga_palette.h"

namespace {

using platform::ColourChoice;
using platform::ColourEnvironment;
using platform::ColourFacts;
using platform::ColourScheme;

// 16,777,216, one colour for each 24-bit RGB value; the direct descriptions below declare it as
// their colour count.
constexpr int direct = 1 << 24;

// The colour facts of the descriptions in Debian's terminfo database (ncurses-base and
// ncurses-term), as infocmp shows them.
const std::map<std::string, ColourFacts, std::less<>> fullDatabase = {
    {"xterm", {8, 64}},
    {"xterm-16color", {16, 256}},
    {"xterm-256color", {256, 0x10000}},
    {"xterm-direct", {direct, 0x10000, true}},
    {"xterm-mono", {-1, -1}},
    {"xterm-kitty", {256, 0x7FFF}},
    {"kitty-direct", {direct, 0x7FFF, true}},
    {"screen", {8, 64}},
    {"screen-16color", {16, 256}},
    {"screen-256color", {256, 0x10000}},
    {"tmux-256color", {256, 0x10000}},
    {"tmux-direct", {direct, 0x10000, true}},
    {"mlterm", {8, 64}},
    {"mlterm-256color", {256, 0x10000}},
    {"mlterm-direct", {direct, 0x10000, true}},
    {"rxvt-unicode", {88, 7744}},
    {"linux", {8, 64}},
    {"linux-16color", {16, 256}},
    {"ansi", {8, 64}},
    {"pcterm8", {8, 256}},
    // st's own description carries tmux's flag for 24-bit colour.
    {"st-256color", {256, 0x10000, false, true}},
    {"st-direct", {direct, 0x10000, true}},
};

// Only ncurses-base: no direct and no 16-colour descriptions.
std::optional<ColourFacts> BaseOnly(const std::string& type) {
    // The set leaves out the 16-colour and direct types, so a case run against it shows which
    // description is taken when the preferred one is not installed.
    static const std::set<std::string, std::less<>> base = {"xterm", "xterm-256color", "xterm-mono", "screen",
                                                            "screen-256color", "tmux-256color", "linux", "ansi"};
    // An empty result stands for a type that is not installed, the same answer Full gives for an
    // unknown name.
    if (!base.contains(type)) return std::nullopt;
    // at() throws for a name it lacks, so a type added to the set above needs an entry in
    // fullDatabase too.
    return fullDatabase.at(type);
}

// The braces fill ColourEnvironment by position, so the argument order here must follow its
// members. An empty string stands for a variable that is not set, while NO_COLOR is a flag of its
// own.
ColourEnvironment Env(std::string term, std::string colorTerm = "", bool noColor = false, std::string palette = "") {
    return {std::move(term), std::move(colorTerm), noColor, std::move(palette)};
}

// The lookup is by the exact type name. No near match is tried here, so every fallback seen in the
// results comes from ChooseColours asking for another name.
std::optional<ColourFacts> Full(const std::string& type) {
    const auto it = fullDatabase.find(type);
    if (it == fullDatabase.end()) return std::nullopt;
    return it->second;
}

TEST(ChooseColours, ForEachTerminalAndEnvironment) {
    struct Case {
        std::string_view name;
        ColourEnvironment environment;
        bool baseOnly;  // only ncurses-base installed
        // The scheme together with the description to open, which may differ from TERM: "xterm"
        // announcing truecolor is to be opened as "xterm-direct".
        ColourChoice want;
    };
    // The colour count decides first. 256 colours give Nearest256, 88 only Sixteen, and a type
    // with eight looks for a richer relative: "xterm" takes "xterm-16color", or "xterm-256color"
    // when only the base set is there, still with Sixteen. Where no relative exists the pair count
    // matters: "ansi" with 64 pairs gets EightBoldZero, "pcterm8" with 256 gets EightBold. A
    // truecolor announcement leads to Exact only if a direct description is found. The terminal
    // palette setting holds the result at Sixteen, and NO_COLOR overrides even truecolor.
    const Case cases[] = {
        {"256 colours", Env("xterm-256color"), false, {ColourScheme::Nearest256, "xterm-256color"}},
        {"COLORTERM=truecolor", Env("xterm-256color", "truecolor"), false, {ColourScheme::Exact, "xterm-direct"}},
        {"COLORTERM=24bit", Env("xterm-256color", "24bit"), false, {ColourScheme::Exact, "xterm-direct"}},
        {"COLORTERM in capitals", Env("xterm-256color", "TrueColor"), false, {ColourScheme::Exact, "xterm-direct"}},
        {"truecolor without a direct description", Env("xterm-256color", "truecolor"), true,
         {ColourScheme::Nearest256, "xterm-256color"}},
        {"a direct description as TERM", Env("xterm-direct"), false, {ColourScheme::Exact, "xterm-direct"}},
        {"tmux's Tc flag", Env("st-256color"), false, {ColourScheme::Exact, "st-direct"}},
        {"tmux announcing truecolor", Env("tmux-256color", "truecolor"), false, {ColourScheme::Exact, "tmux-direct"}},
        {"kitty", Env("xterm-kitty", "truecolor"), false, {ColourScheme::Exact, "kitty-direct"}},
        {"other COLORTERM on 256 colours", Env("xterm-256color", "gnome-terminal"), false,
         {ColourScheme::Nearest256, "xterm-256color"}},
        {"88 colours", Env("rxvt-unicode"), false, {ColourScheme::Sixteen, "rxvt-unicode"}},
        // Eight colours declared.
        {"xterm announcing truecolor", Env("xterm", "truecolor"), false, {ColourScheme::Exact, "xterm-direct"}},
        {"xterm announcing truecolor, base only", Env("xterm", "truecolor"), true,
         {ColourScheme::Nearest256, "xterm-256color"}},
        {"xterm", Env("xterm"), false, {ColourScheme::Sixteen, "xterm-16color"}},
        {"xterm, base only", Env("xterm"), true, {ColourScheme::Sixteen, "xterm-256color"}},
        {"mlterm", Env("mlterm"), false, {ColourScheme::Sixteen, "mlterm-256color"}},
        {"GNU screen", Env("screen"), false, {ColourScheme::Sixteen, "screen-16color"}},
        {"an unknown eight-colour type", Env("ansi"), false, {ColourScheme::EightBoldZero, "ansi"}},
        {"an unknown type announcing more, no richer description", Env("ansi", "yes"), false,
         {ColourScheme::EightBoldZero, "ansi"}},
        {"eight colours, many pairs", Env("pcterm8"), false, {ColourScheme::EightBold, "pcterm8"}},
        // The Linux console keeps its bold whatever the environment says.
        {"Linux console", Env("linux"), false, {ColourScheme::EightBoldZero, "linux"}},
        {"Linux console announcing truecolor", Env("linux", "truecolor"), false, {ColourScheme::EightBoldZero, "linux"}},
        {"Linux console with sixteen", Env("linux-16color"), false, {ColourScheme::Sixteen, "linux-16color"}},
        // The terminal's own theme.
        {"LUMORA_PALETTE=terminal", Env("xterm-256color", "truecolor", false, "terminal"), false,
         {ColourScheme::Sixteen, "xterm-256color"}},
        {"LUMORA_PALETTE in capitals", Env("xterm-256color", "", false, "Terminal"), false,
         {ColourScheme::Sixteen, "xterm-256color"}},
        {"LUMORA_PALETTE=terminal, xterm announcing truecolor", Env("xterm", "truecolor", false, "terminal"), false,
         {ColourScheme::Sixteen, "xterm-16color"}},
        {"LUMORA_PALETTE=terminal on a direct description", Env("xterm-direct", "", false, "terminal"), false,
         {ColourScheme::Sixteen, "xterm-16color"}},
        {"LUMORA_PALETTE of no meaning", Env("xterm-256color", "", false, "vga"), false,
         {ColourScheme::Nearest256, "xterm-256color"}},
        // No colours.
        {"NO_COLOR", Env("xterm-256color", "truecolor", true), false, {ColourScheme::Monochrome, "xterm-256color"}},
        {"monochrome type", Env("xterm-mono", "truecolor"), false, {ColourScheme::Monochrome, "xterm-mono"}},
        {"type not in the database", Env("nosuchterm", "truecolor"), false, {ColourScheme::Monochrome, "nosuchterm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lookups have the same signature, so the flag can pick one as a plain function
        // pointer. The environment is the same either way; only the installed descriptions differ.
        const ColourChoice got = platform::ChooseColours(c.environment, c.baseOnly ? BaseOnly : Full);
        // As ints, the schemes print as plain numbers when a row fails, and the trace above names
        // the row.
        EXPECT_EQ(static_cast<int>(got.scheme), static_cast<int>(c.want.scheme));
        EXPECT_EQ(got.terminalType, c.want.terminalType);
    }
}

TEST(ColourEnvironment, ReadsTheVariablesAndTakesAnEmptyNoColorAsSet) {
    const std::map<std::string, std::string, std::less<>> variables = {
        {"TERM", "xterm"}, {"COLORTERM", "truecolor"}, {"NO_COLOR", ""}};
    // The lambda answers as getenv does: a null pointer for a variable that is not set, and a
    // pointer to an empty string for one set to nothing. That difference is what NO_COLOR depends
    // on. The pointers stay valid because the map outlives the call.
    const auto environment = platform::ColourEnvironmentFrom([&](const char* name) -> const char* {
        const auto it = variables.find(std::string_view(name));
        return it == variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(environment.term, "xterm");
    EXPECT_EQ(environment.colorTerm, "truecolor");
    // NO_COLOR is present with an empty value, so a test for non-empty text would miss it.
    EXPECT_TRUE(environment.noColor);
    // The map has no palette variable, so the null pointer has to become an empty string.
    EXPECT_EQ(environment.palette, "");
}

TEST(ColourNumbers, EachSchemeSendsThePcColoursItsOwnWay) {
    const auto exact = platform::ColourNumbers(ColourScheme::Exact);
    const auto nearest = platform::ColourNumbers(ColourScheme::Nearest256);
    // The PC numbers have blue in bit 0 and red in bit 2, the ANSI numbers the other way round,
    // and bit 3 stays. PC colour 1 becomes 4, 3 becomes 6 and 9 becomes 12.
    const auto sixteen = platform::ColourNumbers(ColourScheme::Sixteen);
    const auto eight = platform::ColourNumbers(ColourScheme::EightBold);
    for (std::size_t pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(pc);
        // Black is left out because its packed value is 0, which a direct description takes as a
        // palette entry; it is tested by itself after the loop.
        if (pc > 0) {
            EXPECT_EQ(exact[pc], static_cast<int>(platform::vgaColours[pc].Packed()));
        }
        EXPECT_EQ(nearest[pc], platform::VgaInPalette256()[pc]);
        // The upper eight repeat the numbers of the lower eight: colour 12 gives sixteen[4], which
        // is 1, the same as colour 4. The number alone therefore cannot tell a bright colour from
        // its dark one.
        EXPECT_EQ(eight[pc], sixteen[pc & 7]);
    }
    // Black is the one colour direct descriptions would send as a palette entry (0-7).
    EXPECT_GE(exact[0], 8);
    // The substitute for black must still look black. The distance is measured on a scale where
    // black to white is 100, so 0.5 is a very small step.
    EXPECT_LT(platform::ColourDifference(platform::RgbOf(static_cast<std::uint32_t>(exact[0])), platform::vgaColours[0]),
              0.5);
    // ANSI order: blue and red, cyan and brown swap; the bright eight follow.
    EXPECT_EQ(sixteen, (std::array<int, 16>{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}));
}

}  // namespace
