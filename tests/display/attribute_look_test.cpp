// The attribute look: attribute bytes to colour pairs and video attributes, per colour mode.
#include "display/attribute_look.h"

#include "text/vga_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using platform::Bit7;
using platform::ColourMode;
using platform::EveryLook;
using platform::Look;
using platform::LookOf;

// The look's visible parts as one comparable value.
struct Shown {
    short pair;
    // What these numbers mean depends on the mode: 0xRRGGBB values in exact, palette entries in
    // nearest256, ANSI colour numbers in the 16 and 8 colour modes, and -1 in monochrome, which
    // uses no colours.
    int foreground, background;
    bool bold, blink, underline, reverse, hidden;
    bool operator==(const Shown&) const = default;
};

// The values are matched to Shown by position. Five bools in a row would compile in any order, so
// a change to Shown's members has to be repeated here and in the table of cases.
Shown ShownOf(const Look& l) {
    return {l.pair, l.foreground, l.background, l.bold, l.blink, l.underline, l.reverse, l.hidden};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "pair " << s.pair << " fg " << s.foreground << " bg " << s.background << (s.bold ? " bold" : "")
        << (s.blink ? " blink" : "") << (s.underline ? " underline" : "") << (s.reverse ? " reverse" : "")
        << (s.hidden ? " hidden" : "");
}

struct LookCase {
    const char* name;
    std::uint8_t attribute;
    ColourMode mode;
    Shown shown;
};

TEST(AttributeLook, EachModeShowsAnAttributeAsTheConsoleWould) {
    // PC and ANSI numbers differ in that the red and blue bits change places. In 0x4E the
    // background 4 becomes 1 and the foreground 14 becomes 11; in 0x36 brown 6 becomes 3 and cyan
    // 3 becomes 6.
    constexpr auto sixteen = ColourMode::sixteen;
    constexpr auto eight = ColourMode::eightBold;
    // Eight foregrounds on eight backgrounds need all 64 pairs, so pair 0 has to be used too. The
    // numbers below fit 8 × background + 7 − foreground, with the bright bit left out: 0x07 gives
    // 0, 0x00 gives 7, and 0x70 gives 56 + 7 = 63.
    constexpr auto zero = ColourMode::eightBoldZero;
    // The pair stays 0 and the video attributes carry the whole look. Hidden wins over the rest:
    // 0x08, 0x80 and 0x88 show neither bold nor blink.
    constexpr auto mono = ColourMode::monochrome;
    constexpr auto exact = ColourMode::exact;
    // Light grey is 0xAA, or 170, in each part; entry 248 of the 256-colour palette is a grey of
    // 168, hence its place in the first case.
    constexpr auto nearest = ColourMode::nearest256;
    // Bits 0 to 3 are the foreground, bits 4 to 6 the background and bit 7 blink. With 128 pairs
    // the number is 1 + foreground + 16 × background: 0x4E gives 1 + 14 + 64 = 79, and 0xCE the
    // same pair with blink. In eightBold the bright bit becomes bold and leaves the number: 0x1E
    // gives 1 + 6 + 8 = 15.
    const std::vector<LookCase> cases = {
        // Direct colour: the VGA's values, bright as colours, black one step of red off zero.
        {"exact: light grey on black", 0x07, exact, {8, 0xAAAAAA, 0x010000, false, false, false, false, false}},
        {"exact: brown on blue", 0x16, exact, {23, 0xAA5500, 0x0000AA, false, false, false, false, false}},
        {"exact: blinking yellow on red", 0xCE, exact, {79, 0xFFFF55, 0xAA0000, false, true, false, false, false}},
        // The nearest entries of the 256-colour palette.
        {"256: light grey on black", 0x07, nearest, {8, 248, 16, false, false, false, false, false}},
        {"256: brown on blue", 0x16, nearest, {23, 130, 19, false, false, false, false, false}},
        {"256: dark grey on cyan", 0x38, nearest, {57, 240, 37, false, false, false, false, false}},
        // 16 colours: PC order to ANSI order, bright foregrounds as colours, never bold.
        {"light grey on black", 0x07, sixteen, {8, 7, 0, false, false, false, false, false}},
        {"white on blue", 0x1F, sixteen, {32, 15, 4, false, false, false, false, false}},
        {"yellow on red", 0x4E, sixteen, {79, 11, 1, false, false, false, false, false}},
        {"brown on cyan", 0x36, sixteen, {55, 3, 6, false, false, false, false, false}},
        {"blinking light red on black", 0x8C, sixteen, {13, 9, 0, false, true, false, false, false}},
        {"black on black is a colour, not hidden", 0x00, sixteen, {1, 0, 0, false, false, false, false, false}},
        // 8 colours: bright foregrounds bold on their dark colour.
        {"8: light grey on black", 0x07, eight, {8, 7, 0, false, false, false, false, false}},
        {"8: white on black is bold light grey", 0x0F, eight, {8, 7, 0, true, false, false, false, false}},
        {"8: yellow on blue is bold brown", 0x1E, eight, {15, 3, 4, true, false, false, false, false}},
        {"8: blink kept", 0xF0, eight, {57, 0, 7, false, true, false, false, false}},
        // 8 colours, 64 pairs: light grey on black is pair 0, black on black takes its place.
        {"64: light grey on black is pair 0", 0x07, zero, {0, 7, 0, false, false, false, false, false}},
        {"64: white on black too, bold", 0x0F, zero, {0, 7, 0, true, false, false, false, false}},
        {"64: black on black is pair 7", 0x00, zero, {7, 0, 0, false, false, false, false, false}},
        {"64: black on light grey", 0x70, zero, {63, 0, 7, false, false, false, false, false}},
        // Monochrome: normal, intense, underline, reverse, invisible.
        {"mono: normal", 0x07, mono, {0, -1, -1, false, false, false, false, false}},
        {"mono: other colours are normal", 0x17, mono, {0, -1, -1, false, false, false, false, false}},
        {"mono: intense", 0x0F, mono, {0, -1, -1, true, false, false, false, false}},
        {"mono: blue on black underlined", 0x01, mono, {0, -1, -1, false, false, true, false, false}},
        {"mono: intense underline", 0x09, mono, {0, -1, -1, true, false, true, false, false}},
        {"mono: black on light grey reverse", 0x70, mono, {0, -1, -1, false, false, false, true, false}},
        {"mono: blinking reverse", 0xF0, mono, {0, -1, -1, false, true, false, true, false}},
        {"mono: blinking normal", 0x87, mono, {0, -1, -1, false, true, false, false, false}},
        {"mono: black on black invisible", 0x00, mono, {0, -1, -1, false, false, false, false, true}},
        {"mono: intense black on black invisible", 0x08, mono, {0, -1, -1, false, false, false, false, true}},
        {"mono: blinking black on black invisible, no blink",
         0x80,
         mono,
         {0, -1, -1, false, false, false, false, true}},
        {"mono: 0x88 invisible", 0x88, mono, {0, -1, -1, false, false, false, false, true}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The meaning of bit 7 is left to the default argument, which the cases expect to be
        // blink.
        EXPECT_EQ(ShownOf(LookOf(c.attribute, c.mode)), c.shown);
    }
}

// In every colour mode one pair stands for one pair of colours, and within the pairs the mode
// has: a pair declared twice with different colours would repaint cells in the wrong colours.
TEST(AttributeLook, EveryPairStandsForOneColourCombination) {
    // The second value is the highest pair number the mode may use. The first four modes start at
    // 1; eightBoldZero starts at 0, so its last pair is 63 for the same 64 combinations.
    const std::vector<std::pair<ColourMode, int>> modes = {{ColourMode::exact, 128},
                                                           {ColourMode::nearest256, 128},
                                                           {ColourMode::sixteen, 128},
                                                           {ColourMode::eightBold, 64},
                                                           {ColourMode::eightBoldZero, 63}};
    for (const auto& [mode, lastPair] : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::map<short, std::pair<int, int>> colours;
        // Attributes share pairs: 0x07 and 0x87 differ only in blink, and in the eight-colour
        // modes 0x0F and 0x8F join them.
        for (int attribute = 0; attribute < 256; ++attribute) {
            const Look look = LookOf(static_cast<std::uint8_t>(attribute), mode);
            ASSERT_GE(look.pair, 0);
            ASSERT_LE(look.pair, lastPair);
            // emplace leaves an existing entry alone and returns it, so `it` holds the colours
            // first seen for this pair and the next line compares later ones with them.
            const auto [it, added] = colours.emplace(look.pair, std::pair{look.foreground, look.background});
            EXPECT_EQ(it->second, (std::pair{look.foreground, look.background})) << "attribute " << attribute;
        }
        // Together with the range checks this shows that the mode leaves no number in its range
        // unused.
        EXPECT_EQ(colours.size(), static_cast<std::size_t>(lastPair == 128 ? 128 : 64));
        if (mode != ColourMode::eightBoldZero) {
            EXPECT_EQ(colours.count(0), 0U);
        }
    }
}

TEST(AttributeLook, EachModeHasItsPalette) {
    EXPECT_EQ(platform::PaletteOf(ColourMode::sixteen), platform::ansiPalette);
    EXPECT_EQ(platform::PaletteOf(ColourMode::eightBold), platform::ansiPalette);
    const auto exact = platform::PaletteOf(ColourMode::exact);
    const auto nearest = platform::PaletteOf(ColourMode::nearest256);
    // Black is left out because in exact mode it differs from the VGA value; it is checked after
    // the loop.
    for (std::size_t pc = 1; pc < 16; ++pc) {
        SCOPED_TRACE(pc);
        EXPECT_EQ(exact.colour[pc], static_cast<int>(platform::vgaColours[pc].Packed()));
        EXPECT_EQ(nearest.colour[pc], platform::VgaInPalette256()[pc]);
    }
    // Black is the one VGA colour a direct-colour description would send as a palette entry
    // (0-7); what goes instead cannot be told from black.
    EXPECT_GE(exact.colour[0], 8);
    EXPECT_LT(platform::ColourDifference(platform::RgbOf(static_cast<std::uint32_t>(exact.colour[0])),
                                         platform::vgaColours[0]),
              0.5);
}

TEST(AttributeLook, TheModeFollowsWhatTheTerminalHas) {
    struct ModeCase {
        bool usable;
        int colours, pairs;
        ColourMode mode;
    };
    // Pair counts include pair 0, so a mode with pairs 1 to 128 needs 129: with 128, sixteen
    // colours fall back to eightBold. Eight colours need 65 in the same way; at exactly 64 the
    // mode that uses pair 0 still fits, and at 63 no colour mode does. An unusable terminal gets
    // monochrome however much it offers.
    const std::vector<ModeCase> cases = {
        {false, 256, 65536, ColourMode::monochrome}, {true, 256, 65536, ColourMode::sixteen},
        {true, 16, 129, ColourMode::sixteen},        {true, 16, 128, ColourMode::eightBold},
        {true, 8, 65, ColourMode::eightBold},        {true, 8, 64, ColourMode::eightBoldZero},
        {true, 8, 63, ColourMode::monochrome},       {true, 2, 0, ColourMode::monochrome},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable << " " << c.colours << " " << c.pairs);
        EXPECT_EQ(platform::ChooseColourMode(c.usable, c.colours, c.pairs), c.mode);
    }
    EXPECT_EQ(platform::ScreenModeOf(ColourMode::monochrome), 7);
    EXPECT_EQ(platform::ScreenModeOf(ColourMode::eightBoldZero), 3);
}

}  // namespace

namespace {

TEST(AttributeLook, Bit7AsABrightBackground) {
    const auto& vga = platform::VgaInPalette256();
    struct Case {
        const char* name;
        std::uint8_t attribute;
        ColourMode mode;
        Bit7 bit7;
        short pair;
        int background;
        bool blink;
    };
    // With brightBackground, bit 7 joins the background as its fourth bit and the pair formula
    // stays the same: 0xC7 has background 12, so 1 + 7 + 16 × 12 = 200, and 0xF8 gives 1 + 8 + 240
    // = 249. With Bit7::nothing the bit is dropped, so 0xC7 looks like 0x47: pair 72, or 40 with
    // eight colours.
    const Case cases[] = {
        {"exact: light grey on bright red", 0xC7, ColourMode::exact, Bit7::brightBackground, 200, 0xFF5555, false},
        {"256: light grey on bright red", 0xC7, ColourMode::nearest256, Bit7::brightBackground, 200, vga[12], false},
        {"16: light grey on bright red", 0xC7, ColourMode::sixteen, Bit7::brightBackground, 200, 9, false},
        {"16: dark grey on white", 0xF8, ColourMode::sixteen, Bit7::brightBackground, 249, 15, false},
        {"16: bit 7 clear", 0x47, ColourMode::sixteen, Bit7::brightBackground, 72, 1, false},
        {"16: the terminal cannot: red, no blink", 0xC7, ColourMode::sixteen, Bit7::nothing, 72, 1, false},
        {"8: the terminal cannot: red, no blink", 0xC7, ColourMode::eightBold, Bit7::nothing, 40, 1, false},
        {"16: blink as ever", 0xC7, ColourMode::sixteen, Bit7::blink, 72, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Look look = LookOf(c.attribute, c.mode, c.bit7);
        EXPECT_EQ(look.pair, c.pair);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.blink, c.blink);
    }
    // Monochrome has no bright background to offer, but the bit still must not blink when it does
    // not mean blink.
    EXPECT_FALSE(LookOf(0x87, ColourMode::monochrome, Bit7::brightBackground).blink);
    EXPECT_TRUE(LookOf(0x87, ColourMode::monochrome, Bit7::blink).blink);
}

TEST(AttributeLook, BrightBackgroundsTakePairs129To256EachForOneCombination) {
    // The eight-colour modes are absent because they cannot show bright backgrounds, as the checks
    // at the end state.
    for (const ColourMode mode : {ColourMode::exact, ColourMode::nearest256, ColourMode::sixteen}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::map<short, std::pair<int, int>> colours;
        for (int attribute = 0; attribute < 256; ++attribute) {
            const Look look = LookOf(static_cast<std::uint8_t>(attribute), mode, platform::Bit7::brightBackground);
            ASSERT_GE(look.pair, 1);
            ASSERT_LE(look.pair, 256);
            const auto [it, added] = colours.emplace(look.pair, std::pair{look.foreground, look.background});
            // Here no two attributes may share a pair, since bit 7 now changes a colour. With 256
            // attributes and numbers limited to 1 to 256, each number is then used exactly once.
            EXPECT_TRUE(added) << "attribute " << attribute;
        }
    }
    EXPECT_TRUE(platform::ShowsBrightBackgrounds(ColourMode::exact, 65536));
    // The highest pair is 256 and pair 0 counts too, so 257 pairs are the least that will do. For
    // eightBold and monochrome even 65536 do not help.
    EXPECT_TRUE(platform::ShowsBrightBackgrounds(ColourMode::sixteen, 257));
    EXPECT_FALSE(platform::ShowsBrightBackgrounds(ColourMode::sixteen, 256));
    EXPECT_FALSE(platform::ShowsBrightBackgrounds(ColourMode::eightBold, 65536));
    EXPECT_FALSE(platform::ShowsBrightBackgrounds(ColourMode::monochrome, 65536));
}

}  // namespace

// The table of every attribute's look holds, at each byte, that byte's own look, in every mode
// and for every meaning of bit 7.
TEST(AttributeLook, EveryLookHoldsEachAttributesOwnLook) {
    // The tuple holds copies, not references, so it stays valid after the temporary Look passed in
    // is gone. A field added to Look has to be added here, or a difference in it goes unseen.
    auto fields = [](const Look& l) {
        return std::tuple{l.bold, l.blink, l.underline, l.reverse, l.hidden, l.pair, l.foreground, l.background};
    };
    for (const ColourMode mode : {ColourMode::exact, ColourMode::nearest256, ColourMode::sixteen, ColourMode::eightBold,
                                  ColourMode::eightBoldZero, ColourMode::monochrome}) {
        for (const Bit7 bit7 : {Bit7::blink, Bit7::brightBackground, Bit7::nothing}) {
            // Both loop values go into one number, the mode times ten plus the meaning of bit 7,
            // so a failure tells which combination it came from.
            SCOPED_TRACE(static_cast<int>(mode) * 10 + static_cast<int>(bit7));
            // The attribute byte is itself the index, and with 256 entries no byte can fall
            // outside the table.
            const std::array<Look, 256> looks = EveryLook(mode, bit7);
            for (int attribute = 0; attribute < 256; ++attribute) {
                EXPECT_EQ(fields(looks[static_cast<std::size_t>(attribute)]),
                          fields(LookOf(static_cast<std::uint8_t>(attribute), mode, bit7)))
                    << "attribute " << attribute;
            }
        }
    }
}
