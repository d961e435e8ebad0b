// The PC's sixteen text colours as the VGA shows them, the 256-colour palette of terminals, and
// the rule that finds a VGA colour's nearest entry in it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr std::uint32_t Packed() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
    }
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb RgbOf(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed)};
}

// The VGA's default text palette in PC colour order (attribute bits 0-3): black, blue, green,
// cyan, red, magenta, brown, light grey, then the bright eight. Brown is not dark yellow: the
// VGA halves its green (AA5500h).
inline constexpr std::array<Rgb, 16> vgaColours = {{
    RgbOf(0x000000),
    RgbOf(0x0000AA),
    RgbOf(0x00AA00),
    RgbOf(0x00AAAA),
    RgbOf(0xAA0000),
    RgbOf(0xAA00AA),
    RgbOf(0xAA5500),
    RgbOf(0xAAAAAA),
    RgbOf(0x555555),
    RgbOf(0x5555FF),
    RgbOf(0x55FF55),
    RgbOf(0x55FFFF),
    RgbOf(0xFF5555),
    RgbOf(0xFF55FF),
    RgbOf(0xFFFF55),
    RgbOf(0xFFFFFF),
}};

// What entry 16-255 of a 256-colour terminal's palette shows: 16-231 the 6 x 6 x 6 cube (levels
// 0, 95, 135, 175, 215, 255), 232-255 the grey ramp (8, 18, ... 238). Entries 0-15 are the
// terminal's theme and have no fixed value; asking for one is a programming error.
Rgb Palette256Colour(int index);

// How far apart two colours look: the distance in the CIELAB space (delta E*ab, sRGB under D65).
// 1 is about the smallest difference a person notices side by side.
double ColourDifference(Rgb a, Rgb b);

// The entry 16-255 that looks nearest to `colour` by ColourDifference; the lower index on a tie.
int NearestPalette256(Rgb colour);

// NearestPalette256 of each VGA colour, in PC colour order. Written out rather than worked out
// at the start, so that the reader shows the 256-colour mode without loading the floating-point
// library; the tests hold it to the rule.
inline constexpr std::array<int, 16> vgaInPalette256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                                        240, 63, 83, 87, 203, 207, 227, 231};
constexpr const std::array<int, 16>& VgaInPalette256() { return vgaInPalette256; }

}  // namespace platform
