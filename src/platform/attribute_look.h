// How a cell's attribute byte looks on a terminal: which colour pair and which video
// attributes curses is sent for it. Pure: decided from the attribute, the colour mode the
// terminal allows and the palette, never by asking the terminal.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// What the terminal can show, best first.
enum class ColourMode {
    sixteen,        // 16 foregrounds x 8 backgrounds, pairs 1-128
    eightBold,      // 8 x 8, bright foregrounds bold, pairs 1-64
    eightBoldZero,  // 8 x 8 with only 64 pairs: light grey on black is pair 0
    monochrome,     // screen mode 7: underline, intense, reverse, invisible
};

// The colour mode for a terminal with `colours` colours and `pairs` colour pairs, or
// monochrome when it has no colours to use.
ColourMode ChooseColourMode(bool colourUsable, int colours, int pairs);

// The text mode the reader sees: 7 for monochrome, 3 for colour.
int ScreenModeOf(ColourMode mode);

// The terminal colour number for each of the 16 PC colours (black, blue, green, cyan, red,
// magenta, brown, light grey, then the bright eight).
struct Palette {
    std::array<short, 16> colour;
};

// The ANSI colours 0-15 in PC order.
inline constexpr Palette ansiPalette{{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}};

struct Look {
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool hidden = false;   // shown as a blank: a monochrome display's invisible attributes
    short pair = 0;        // the colour pair; 0 is the terminal's default pair
    short foreground = -1;  // the pair's colours as terminal colour numbers; -1 for the
    short background = -1;  // terminal's default
};

// The look of `attribute` (bits 0-3 foreground, 4-6 background, 7 blink) in `mode`.
Look LookOf(std::uint8_t attribute, ColourMode mode, const Palette& palette = ansiPalette);

}  // namespace platform
