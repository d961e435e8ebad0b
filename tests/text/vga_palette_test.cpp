// The VGA colours, the 256-colour palette and the nearest-colour rule.
#include "text/vga_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using platform::Palette256Colour;
using platform::RgbOf;

TEST(Palette256, CubeAndGreyRampHaveTheirStandardValues) {
    struct Case {
        int index;
        std::uint32_t rgb;
    };
    const Case cases[] = {{16, 0x000000}, {21, 0x0000FF}, {124, 0xAF0000}, {130, 0xAF5F00},
                          {196, 0xFF0000}, {231, 0xFFFFFF}, {232, 0x080808}, {240, 0x585858}, {255, 0xEEEEEE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Palette256Colour(c.index).Packed(), c.rgb);
    }
}

TEST(Palette256, EveryEntryIsItsOwnNearest) {
    // No two entries of 16-255 are the same colour, so a rule that measures distance at all finds
    // each one exactly.
    for (int index = 16; index <= 255; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(platform::NearestPalette256(Palette256Colour(index)), index);
    }
}

TEST(Palette256, VgaColoursGetTheirNearestDistinctEntries) {
    struct Case {
        std::string_view name;
        int index;  // and what that entry shows
        std::uint32_t shows;
    };
    // The grey ramp wins for the greys (A8A8A8 against the cube's AFAFAF); brown goes to AF5F00,
    // not to a dark yellow.
    const Case cases[] = {
        {"black", 16, 0x000000},       {"blue", 19, 0x0000AF},          {"green", 34, 0x00AF00},
        {"cyan", 37, 0x00AFAF},        {"red", 124, 0xAF0000},          {"magenta", 127, 0xAF00AF},
        {"brown", 130, 0xAF5F00},      {"light grey", 248, 0xA8A8A8},   {"dark grey", 240, 0x585858},
        {"light blue", 63, 0x5F5FFF},  {"light green", 83, 0x5FFF5F},   {"light cyan", 87, 0x5FFFFF},
        {"light red", 203, 0xFF5F5F},  {"light magenta", 207, 0xFF5FFF}, {"yellow", 227, 0xFFFF5F},
        {"white", 231, 0xFFFFFF},
    };
    const auto& table = platform::VgaInPalette256();
    std::set<int> seen;
    for (std::size_t pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(cases[pc].name);
        EXPECT_EQ(table[pc], cases[pc].index);
        // The written-out table is the rule's own answer.
        EXPECT_EQ(table[pc], platform::NearestPalette256(platform::vgaColours[pc]));
        EXPECT_EQ(Palette256Colour(table[pc]).Packed(), cases[pc].shows);
        // The entry stands for this PC colour alone: of all sixteen, it looks nearest to this one.
        std::size_t nearestPc = 0;
        for (std::size_t other = 1; other < 16; ++other) {
            const auto shown = Palette256Colour(table[pc]);
            if (platform::ColourDifference(platform::vgaColours[other], shown) <
                platform::ColourDifference(platform::vgaColours[nearestPc], shown)) {
                nearestPc = other;
            }
        }
        EXPECT_EQ(nearestPc, pc);
        seen.insert(table[pc]);
    }
    EXPECT_EQ(seen.size(), 16u) << "two PC colours would look the same";
}

TEST(ColourDifference, IsADistance) {
    const auto brown = RgbOf(0xAA5500);
    const auto yellow = RgbOf(0xFFFF55);
    EXPECT_EQ(platform::ColourDifference(brown, brown), 0.0);
    EXPECT_DOUBLE_EQ(platform::ColourDifference(brown, yellow), platform::ColourDifference(yellow, brown));
    // Black to white is the whole lightness scale.
    EXPECT_NEAR(platform::ColourDifference(RgbOf(0x000000), RgbOf(0xFFFFFF)), 100.0, 0.01);
}

}  // namespace
