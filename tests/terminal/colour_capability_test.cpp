// Which colours the reader sends, for the terminal types and environments users have.
#include "terminal/colour_capability.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>


namespace {

using platform::ColourChoice;
using platform::ColourEnvironment;
using platform::ColourFacts;
using platform::ColourMode;

// 16,777,216 colours, the count given for the direct descriptions below. In each entry the first
// number is the colours and the second the colour pairs, so {8, 64} has one pair for every
// foreground on every background.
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
    {"screen.xterm-256color", {256, 0x10000}},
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
    // Every name here must also be a key of fullDatabase, because at() below throws for one that
    // is not.
    static const std::set<std::string, std::less<>> base = {"xterm", "xterm-256color", "xterm-mono", "screen",
                                                            "screen-256color", "tmux-256color", "linux", "ansi"};
    // A description that exists in the full table but not in this set looks uninstalled, so
    // xterm-direct and xterm-16color cannot be chosen through this lookup.
    if (!base.contains(type)) return std::nullopt;
    return fullDatabase.at(type);
}

// The values go in by position, so their order has to follow the members of ColourEnvironment; the
// last one, false, is insideTmux.
ColourEnvironment Env(std::string term, std::string colorTerm = "", bool noColor = false, std::string palette = "") {
    return {std::move(term), std::move(colorTerm), noColor, std::move(palette), false};
}

// The same inside tmux (TMUX set), which also uses the screen types.
ColourEnvironment InTmux(std::string term, std::string colorTerm = "") {
    // Only the flag tells tmux from GNU screen when both use the name "screen". With
    // COLORTERM=truecolor, Env gives sixteen colours on screen-16color, InTmux gives nearest256 on
    // screen-256color.
    ColourEnvironment environment = Env(std::move(term), std::move(colorTerm));
    environment.insideTmux = true;
    return environment;
}

std::optional<ColourFacts> Full(const std::string& type) {
    const auto it = fullDatabase.find(type);
    // No entry means an unknown terminal, for which the expected choice is monochrome under the
    // name TERM gave.
    if (it == fullDatabase.end()) return std::nullopt;
    return it->second;
}

// Sets an environment and a set of installed descriptions against the colour mode and the terminal
// type to use. A few rules outrank COLORTERM: NO_COLOR and a type without colours give monochrome,
// the terminal palette holds the choice to sixteen, and GNU screen and the Linux console do not
// believe the announcement. A new rule needs its place in that order, and a case here where it
// meets truecolor.
TEST(ChooseColours, ForEachTerminalAndEnvironment) {
    struct Case {
        std::string_view name;
        ColourEnvironment environment;
        // Selects the lookup below. The same xterm-256color with truecolor becomes exact on
        // xterm-direct with the full table, but nearest256 on its own description with the base
        // one.
        bool baseOnly;  // only ncurses-base installed
        // The terminal type may differ from TERM, since a richer description of the same family
        // can be preferred. The mode does not follow from that type alone: xterm-256color serves
        // both nearest256 and sixteen.
        ColourChoice want;
    };
    // How a type with eight colours is raised: plain xterm goes to xterm-16color, or to
    // xterm-256color where that is missing, and stays in mode sixteen either way. With truecolor
    // it goes to xterm-direct, or to nearest256 on xterm-256color. The type ansi has no richer
    // relative and keeps its own name; its 64 pairs give eightBoldZero, while the 256 pairs of
    // pcterm8 give eightBold. linux stays with eight colours although linux-16color is in the full
    // table.
    const Case cases[] = {
        {"256 colours", Env("xterm-256color"), false, {ColourMode::nearest256, "xterm-256color"}},
        {"COLORTERM=truecolor", Env("xterm-256color", "truecolor"), false, {ColourMode::exact, "xterm-direct"}},
        {"COLORTERM=24bit", Env("xterm-256color", "24bit"), false, {ColourMode::exact, "xterm-direct"}},
        {"COLORTERM in capitals", Env("xterm-256color", "TrueColor"), false, {ColourMode::exact, "xterm-direct"}},
        {"truecolor without a direct description", Env("xterm-256color", "truecolor"), true,
         {ColourMode::nearest256, "xterm-256color"}},
        {"a direct description as TERM", Env("xterm-direct"), false, {ColourMode::exact, "xterm-direct"}},
        {"tmux's Tc flag", Env("st-256color"), false, {ColourMode::exact, "st-direct"}},
        {"tmux announcing truecolor", Env("tmux-256color", "truecolor"), false, {ColourMode::exact, "tmux-direct"}},
        {"kitty", Env("xterm-kitty", "truecolor"), false, {ColourMode::exact, "kitty-direct"}},
        {"other COLORTERM on 256 colours", Env("xterm-256color", "gnome-terminal"), false,
         {ColourMode::nearest256, "xterm-256color"}},
        {"88 colours", Env("rxvt-unicode"), false, {ColourMode::sixteen, "rxvt-unicode"}},
        // Eight colours declared.
        {"xterm announcing truecolor", Env("xterm", "truecolor"), false, {ColourMode::exact, "xterm-direct"}},
        {"xterm announcing truecolor, base only", Env("xterm", "truecolor"), true,
         {ColourMode::nearest256, "xterm-256color"}},
        {"xterm", Env("xterm"), false, {ColourMode::sixteen, "xterm-16color"}},
        {"xterm, base only", Env("xterm"), true, {ColourMode::sixteen, "xterm-256color"}},
        {"mlterm", Env("mlterm"), false, {ColourMode::sixteen, "mlterm-256color"}},
        {"GNU screen", Env("screen"), false, {ColourMode::sixteen, "screen-16color"}},
        // GNU screen with COLORTERM inherited from the outer terminal: screen's own colours.
        {"GNU screen, COLORTERM=truecolor from outside", Env("screen", "truecolor"), false,
         {ColourMode::sixteen, "screen-16color"}},
        {"GNU screen, COLORTERM=truecolor from outside, base only", Env("screen", "truecolor"), true,
         {ColourMode::sixteen, "screen-256color"}},
        {"GNU screen's 256-colour type, COLORTERM=truecolor from outside", Env("screen.xterm-256color", "truecolor"),
         false, {ColourMode::nearest256, "screen.xterm-256color"}},
        {"GNU screen's screen-256color, COLORTERM=truecolor from outside", Env("screen-256color", "truecolor"), false,
         {ColourMode::nearest256, "screen-256color"}},
        // tmux under the same names passes 24-bit colour on: COLORTERM counts there.
        {"tmux as screen-256color, announcing truecolor", InTmux("screen-256color", "truecolor"), false,
         {ColourMode::nearest256, "screen-256color"}},
        {"tmux as screen, announcing truecolor", InTmux("screen", "truecolor"), false,
         {ColourMode::nearest256, "screen-256color"}},
        {"tmux-256color inside tmux, announcing truecolor", InTmux("tmux-256color", "truecolor"), false,
         {ColourMode::exact, "tmux-direct"}},
        {"an unknown eight-colour type", Env("ansi"), false, {ColourMode::eightBoldZero, "ansi"}},
        {"an unknown type announcing more, no richer description", Env("ansi", "yes"), false,
         {ColourMode::eightBoldZero, "ansi"}},
        {"eight colours, many pairs", Env("pcterm8"), false, {ColourMode::eightBold, "pcterm8"}},
        // The Linux console keeps its bold whatever the environment says.
        {"Linux console", Env("linux"), false, {ColourMode::eightBoldZero, "linux"}},
        {"Linux console announcing truecolor", Env("linux", "truecolor"), false, {ColourMode::eightBoldZero, "linux"}},
        {"Linux console with sixteen", Env("linux-16color"), false, {ColourMode::sixteen, "linux-16color"}},
        // The terminal's own theme.
        {"LUMORA_PALETTE=terminal", Env("xterm-256color", "truecolor", false, "terminal"), false,
         {ColourMode::sixteen, "xterm-256color"}},
        {"LUMORA_PALETTE in capitals", Env("xterm-256color", "", false, "Terminal"), false,
         {ColourMode::sixteen, "xterm-256color"}},
        {"LUMORA_PALETTE=terminal, xterm announcing truecolor", Env("xterm", "truecolor", false, "terminal"), false,
         {ColourMode::sixteen, "xterm-16color"}},
        {"LUMORA_PALETTE=terminal on a direct description", Env("xterm-direct", "", false, "terminal"), false,
         {ColourMode::sixteen, "xterm-16color"}},
        {"LUMORA_PALETTE of no meaning", Env("xterm-256color", "", false, "vga"), false,
         {ColourMode::nearest256, "xterm-256color"}},
        // No colours.
        {"NO_COLOR", Env("xterm-256color", "truecolor", true), false, {ColourMode::monochrome, "xterm-256color"}},
        {"monochrome type", Env("xterm-mono", "truecolor"), false, {ColourMode::monochrome, "xterm-mono"}},
        {"type not in the database", Env("nosuchterm", "truecolor"), false, {ColourMode::monochrome, "nosuchterm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is handed in as a function, so the tables above take the place of the
        // descriptions installed on the machine that runs the test. Both functions have the same
        // signature, which lets the conditional choose between them.
        const ColourChoice got = platform::ChooseColours(c.environment, c.baseOnly ? BaseOnly : Full);
        // Compared as ints so that a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(got.mode), static_cast<int>(c.want.mode));
        // Checked apart from the mode, because a right mode with the wrong description would start
        // curses with the wrong number of colours.
        EXPECT_EQ(got.terminalType, c.want.terminalType);
    }
}

// Feeds the reader of the environment from a map, so the result does not hang on the variables of
// the shell that started the test. TMUX is reduced to a yes or no, whatever its value.
TEST(ColourEnvironment, ReadsTheVariablesAndTakesAnEmptyNoColorAsSet) {
    const std::map<std::string, std::string, std::less<>> variables = {
        {"TERM", "xterm"}, {"COLORTERM", "truecolor"}, {"NO_COLOR", ""}, {"TMUX", "/tmp/tmux-0/default,4711,0"}};
    // Has the shape of getenv: null for a variable that is not set, a pointer to its text for one
    // that is. NO_COLOR is judged by that difference and not by what it holds.
    const auto environment = platform::ColourEnvironmentFrom([&](const char* name) -> const char* {
        const auto it = variables.find(std::string_view(name));
        // The pointer leads into the map's own string, so the map has to outlive the call and stay
        // unchanged during it.
        return it == variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(environment.term, "xterm");
    EXPECT_EQ(environment.colorTerm, "truecolor");
    EXPECT_TRUE(environment.noColor);
    // LUMORA_PALETTE is not in the map; the null from the lookup has to become an empty string,
    // not be used as text.
    EXPECT_EQ(environment.palette, "");
    EXPECT_TRUE(environment.insideTmux);
}

}  // namespace
