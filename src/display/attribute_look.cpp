// Attribute bytes to what a terminal is sent for them.
#include "display/attribute_look.h"

#include "text/vga_palette.h"

namespace platform {

namespace {

constexpr std::uint8_t blinkBit = 0x80;
constexpr std::uint8_t intenseBit = 0x08;

// A monochrome display knows only these looks: black on black (intense or blinking too) is
// invisible, black on light grey reverse, blue on black underlined, bit 3 intense; every other
// combination is normal.
Look MonochromeLook(std::uint8_t attribute, Bit7 bit7) {
    Look look;
    const int colours = attribute & 0x77;
    if (colours == 0x00) {
        look.hidden = true;
        return look;
    }
    look.blink = (attribute & blinkBit) != 0 && bit7 == Bit7::blink;
    look.reverse = colours == 0x70;
    look.underline = colours == 0x01;
    look.bold = (attribute & intenseBit) != 0;
    return look;
}

}  // namespace

ColourMode ChooseColourMode(bool colourUsable, int colours, int pairs) {
    if (!colourUsable) return ColourMode::monochrome;
    if (colours >= 16 && pairs > 128) return ColourMode::sixteen;
    if (colours >= 8 && pairs > 64) return ColourMode::eightBold;
    if (colours >= 8 && pairs == 64) return ColourMode::eightBoldZero;
    return ColourMode::monochrome;
}

int ScreenModeOf(ColourMode mode) { return mode == ColourMode::monochrome ? 7 : 3; }

Palette PaletteOf(ColourMode mode) {
    Palette palette = ansiPalette;
    for (std::size_t pc = 0; pc < 16; ++pc) {
        if (mode == ColourMode::exact) {
            // Direct-colour descriptions send the numbers 0-7 as the terminal's eight ANSI
            // colours, so black (0) would come out as the theme's black, often a dark grey; one
            // step of red is the nearest colour they send as RGB, and no eye tells it from black.
            const auto rgb = static_cast<int>(vgaColours[pc].Packed());
            palette.colour[pc] = rgb < 8 ? 0x010000 : rgb;
        } else if (mode == ColourMode::nearest256) {
            palette.colour[pc] = VgaInPalette256()[pc];
        }
    }
    return palette;
}

bool ShowsBrightBackgrounds(ColourMode mode, int pairs) {
    const bool sixteenBackgrounds =
        mode == ColourMode::exact || mode == ColourMode::nearest256 || mode == ColourMode::sixteen;
    return sixteenBackgrounds && pairs > 256;
}

Look LookOf(std::uint8_t attribute, ColourMode mode, Bit7 bit7) {
    if (mode == ColourMode::monochrome) return MonochromeLook(attribute, bit7);
    // Every mode's palette, worked out once: a screen asks for thousands of looks.
    constexpr std::size_t modes = static_cast<std::size_t>(ColourMode::monochrome) + 1;
    static const std::array<Palette, modes> palettes = [] {
        std::array<Palette, modes> all{};
        for (std::size_t m = 0; m < all.size(); ++m) all[m] = PaletteOf(static_cast<ColourMode>(m));
        return all;
    }();
    const Palette& palette = palettes[static_cast<std::size_t>(mode)];
    const bool bitSet = (attribute & blinkBit) != 0;
    const int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    Look look;
    look.blink = bitSet && bit7 == Bit7::blink;
    switch (mode) {
    case ColourMode::exact:
    case ColourMode::nearest256:
    case ColourMode::sixteen:
        if (bitSet && bit7 == Bit7::brightBackground) bg += 8;  // pairs 129-256
        look.pair = static_cast<short>(1 + fg + 16 * bg);
        look.foreground = palette.colour[static_cast<std::size_t>(fg)];
        break;
    case ColourMode::eightBold:
        look.pair = static_cast<short>(1 + (fg & 7) + 8 * bg);
        look.foreground = palette.colour[static_cast<std::size_t>(fg & 7)];
        look.bold = (fg & 8) != 0;
        break;
    case ColourMode::eightBoldZero:
        // Pair 0 always stands for the terminal's default colours, declared light grey on black,
        // the console's own default; the other 63 combinations take pairs 1-63 (the index XOR 7
        // swaps those two).
        look.pair = static_cast<short>(((fg & 7) + 8 * bg) ^ 7);
        look.foreground = palette.colour[static_cast<std::size_t>(fg & 7)];
        look.bold = (fg & 8) != 0;
        break;
    case ColourMode::monochrome: break;
    }
    look.background = palette.colour[static_cast<std::size_t>(bg)];
    return look;
}

std::array<Look, 256> EveryLook(ColourMode mode, Bit7 bit7) {
    std::array<Look, 256> looks;
    for (std::size_t attribute = 0; attribute < looks.size(); ++attribute) {
        looks[attribute] = LookOf(static_cast<std::uint8_t>(attribute), mode, bit7);
    }
    return looks;
}

}  // namespace platform
