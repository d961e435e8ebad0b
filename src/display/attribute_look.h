// How a cell's attribute byte looks on a terminal: which colour pair and which video
// attributes curses is sent for it. Pure: decided from the attribute, the colour mode the
// terminal allows and the palette, never by asking the terminal.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// What the terminal can show, best first.
enum class ColourMode {
    exact,          // 16 x 8 in direct colour: the VGA's own colours (pairs 1-128)
    nearest256,     // 16 x 8 as the nearest entries of the 256-colour palette (pairs 1-128)
    sixteen,        // 16 foregrounds x 8 backgrounds in the terminal's colours, pairs 1-128
    eightBold,      // 8 x 8, bright foregrounds bold, pairs 1-64
    eightBoldZero,  // 8 x 8 with only 64 pairs: light grey on black is pair 0
    monochrome,     // screen mode 7: underline, intense, reverse, invisible
};

// The colour mode for a terminal with `colours` colours and `pairs` colour pairs, in the
// terminal's own colours, or monochrome when it has no colours to use. (Which terminals show the
// VGA's colours is for ChooseColours, in colour_capability.h.)
ColourMode ChooseColourMode(bool colourUsable, int colours, int pairs);

// The text mode the reader sees: 7 for monochrome, 3 for colour.
int ScreenModeOf(ColourMode mode);

// The terminal colour number for each of the 16 PC colours (black, blue, green, cyan, red,
// magenta, brown, light grey, then the bright eight): a palette index, or 0xRRGGBB in direct
// colour.
struct Palette {
    std::array<int, 16> colour;
    friend bool operator==(const Palette&, const Palette&) = default;
};

// The ANSI colours 0-15 in PC order.
inline constexpr Palette ansiPalette{{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}};

// The colour numbers `mode` sends: the VGA values for exact, their nearest 256-colour entries
// for nearest256, the ANSI colours otherwise (the eight-colour modes use only 0-7).
Palette PaletteOf(ColourMode mode);

struct Look {
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool hidden = false;  // shown as a blank: a monochrome display's invisible attributes
    short pair = 0;       // the colour pair; 0 is the terminal's default pair
    int foreground = -1;  // the pair's colours as terminal colour numbers (see Palette); -1
    int background = -1;  // for the terminal's default
};

// What bit 7 of an attribute stands for: blink (the VGA default); a bright background (the
// VGA with its blink switched off, as art with bright backgrounds asks), shown where the mode
// has sixteen backgrounds to show, with pairs 129-256; or, where the terminal cannot show bright
// backgrounds, nothing: the background without its brightness, and no blink.
enum class Bit7 { blink, brightBackground, nothing };

// Whether a terminal in `mode` with `pairs` colour pairs can show bright backgrounds.
bool ShowsBrightBackgrounds(ColourMode mode, int pairs);

// The look of `attribute` (bits 0-3 foreground, 4-6 background, 7 as `bit7` says) in `mode`, in
// the colours of PaletteOf(mode).
Look LookOf(std::uint8_t attribute, ColourMode mode, Bit7 bit7 = Bit7::blink);

// The look of every attribute byte in `mode`, indexed by the byte: a screen of 2,000 cells
// asks for each of the 256 looks once instead of once a cell.
std::array<Look, 256> EveryLook(ColourMode mode, Bit7 bit7);

}  // namespace platform
