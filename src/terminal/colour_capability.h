// Which colours the reader sends: decided from the environment and the terminal descriptions
// (terminfo) alone, so the rules can be tested without a terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "display/attribute_look.h"

namespace platform {

// What a terminal description says about colours.
struct ColourFacts {
    int colours = 0;  // max_colors; below 8 counts as none
    int pairs = 0;    // max_pairs
    // The description sends direct colour: the RGB capability, with colour numbers that are
    // 0xRRGGBB values (ncurses then counts 2^24 colours).
    bool directColour = false;
    // tmux's Tc flag: the terminal takes 24-bit colour, though the description cannot send it.
    bool trueColourFlag = false;
};

// The facts of the terminal description called `type`, or nothing when the terminfo database has
// no such type.
using DescriptionLookup = std::function<std::optional<ColourFacts>(const std::string& type)>;

// What the environment says.
struct ColourEnvironment {
    std::string term;         // TERM
    std::string colorTerm;    // COLORTERM; empty when unset
    bool noColor = false;     // NO_COLOR is set
    std::string palette;      // LUMORA_PALETTE; "terminal" keeps the terminal's own theme
    bool insideTmux = false;  // TMUX is set: a screen type there is tmux's, not GNU screen's
};

// Reads the variables through `get` (getenv's contract: null when unset).
ColourEnvironment ColourEnvironmentFrom(const std::function<const char*(const char*)>& get);

struct ColourChoice {
    ColourMode mode = ColourMode::monochrome;
    // The description to run the terminal with: TERM itself, or a richer description of the
    // same emulator ("xterm-direct" for "xterm-256color") when the environment vouches that the
    // emulator shows more than TERM's description can send.
    std::string terminalType;
    friend bool operator==(const ColourChoice&, const ColourChoice&) = default;
};

ColourChoice ChooseColours(const ColourEnvironment& environment, const DescriptionLookup& lookup);

}  // namespace platform
