// The choice of colours from the environment and the terminal descriptions.
#include "terminal/colour_capability.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace {

// Emulators whose usual terminal types declare eight colours although they show sixteen.
constexpr std::string_view sixteenColourEmulators[] = {"xterm",   "mlterm", "screen", "tmux", "rxvt",
                                                       "konsole", "vte",    "gnome",  "st"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// GNU screen's types ("screen", "screen-256color", "screen.xterm-256color"): screen passes on
// the colours its own description names, translated for the terminal outside it, and no more.
// tmux uses the same names, and sets TMUX.
bool IsGnuScreen(const ColourEnvironment& environment) {
    return !environment.insideTmux && environment.term.starts_with("screen");
}

// The console's own colours and bold stay as they are, whatever else the environment says.
bool IsLinuxConsole(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }

// The emulator's name in a terminal type: "xterm" of "xterm-256color".
std::string BaseName(const std::string& term) {
    for (std::string_view suffix : {"-256color", "-88color", "-16color", "-color", "-direct"}) {
        if (term.size() > suffix.size() && term.ends_with(suffix)) return term.substr(0, term.size() - suffix.size());
    }
    return term;
}

bool ShowsDirectColour(const ColourFacts& facts) { return facts.directColour && facts.colours > 256; }

// A direct-colour description sends every number from 8 up as an RGB value, never as a
// palette entry.
bool ShowsPalette256(const ColourFacts& facts) {
    return facts.colours >= 256 && facts.pairs > 128 && !facts.directColour;
}

// The terminal's own colours as the description alone sends them.
ColourMode ModeOf(const ColourFacts& facts) {
    return ChooseColourMode(true, facts.directColour ? std::min(facts.colours, 8) : facts.colours, facts.pairs);
}

bool ShowsSixteen(const ColourFacts& facts) { return ModeOf(facts) == ColourMode::sixteen; }

// The first of `types` whose description exists and passes `test`.
std::optional<std::string> FirstWith(std::initializer_list<std::string> types, const DescriptionLookup& lookup,
                                     bool (*test)(const ColourFacts&)) {
    for (const std::string& type : types) {
        if (type.empty()) continue;
        const auto facts = lookup(type);
        if (facts && test(*facts)) return type;
    }
    return std::nullopt;
}

}  // namespace

ColourEnvironment ColourEnvironmentFrom(const std::function<const char*(const char*)>& get) {
    auto text = [&](const char* name) {
        const char* value = get(name);
        return value != nullptr ? std::string(value) : std::string();
    };
    return {text("TERM"), text("COLORTERM"), get("NO_COLOR") != nullptr, text("LUMORA_PALETTE"),
            get("TMUX") != nullptr};
}

ColourChoice ChooseColours(const ColourEnvironment& environment, const DescriptionLookup& lookup) {
    const std::string& term = environment.term;
    const auto facts = lookup(term);
    if (environment.noColor || !facts || facts->colours < 8) return {ColourMode::monochrome, term};
    if (IsLinuxConsole(term)) return {ModeOf(*facts), term};

    const std::string base = BaseName(term);
    const bool exactPalette = !EqualIgnoringCase(environment.palette, "terminal");
    // Inside GNU screen a COLORTERM is the outer terminal's, inherited: screen itself shows only
    // what its description says (24-bit colour sent to it would reach an 8-colour outer terminal
    // as the nearest of its eight).
    const std::string colorTerm = IsGnuScreen(environment) ? std::string() : environment.colorTerm;
    const bool announcesTrueColour = EqualIgnoringCase(colorTerm, "truecolor") || EqualIgnoringCase(colorTerm, "24bit");
    const bool takesTrueColour = announcesTrueColour || facts->trueColourFlag;
    if (exactPalette) {
        if (ShowsDirectColour(*facts)) return {ColourMode::exact, term};
        if (takesTrueColour) {
            // kitty's type is "xterm-kitty"; its direct description is "kitty-direct".
            const std::string unprefixed = base.starts_with("xterm-") ? base.substr(6) + "-direct" : std::string();
            if (auto direct = FirstWith({base + "-direct", unprefixed}, lookup, ShowsDirectColour)) {
                return {ColourMode::exact, *direct};
            }
        }
        if (ShowsPalette256(*facts)) return {ColourMode::nearest256, term};
        if (takesTrueColour) {
            if (auto wide = FirstWith({base + "-256color"}, lookup, ShowsPalette256)) {
                return {ColourMode::nearest256, *wide};
            }
        }
    }
    if (ShowsSixteen(*facts)) return {ColourMode::sixteen, term};

    // Eight colours declared: an emulator that announces itself (COLORTERM) or is known to show
    // sixteen gets its bright colours from a description that can send them, not as bold.
    const bool knownSixteen =
        std::ranges::find(sixteenColourEmulators, std::string_view(base)) != std::end(sixteenColourEmulators);
    if (!colorTerm.empty() || knownSixteen) {
        if (auto sixteen = FirstWith({base + "-16color", base + "-256color"}, lookup, ShowsSixteen)) {
            return {ColourMode::sixteen, *sixteen};
        }
    }
    return {ModeOf(*facts), term};
}

}  // namespace platform
