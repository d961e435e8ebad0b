// Screen pictures: the VGA font in 9-dot cells, the palette, the blink phases, double size.
#include "exporter/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/cp437.h"
#include "text/vga_palette.h"
#include "png_pixels.h"

namespace {

using exporter::BlinkPhase;
using platform::CellScreen;
using platform::operator""_cp437;
using testing_support::Crop;
using testing_support::DecodePng;
using testing_support::Pixels;

void Put(CellScreen& screen, int column, int row, std::uint8_t c, std::uint8_t attribute) {
    screen.Bytes()[static_cast<std::size_t>(((row - 1) * CellScreen::columns + column - 1) * 2)] = c;
    screen.Bytes()[static_cast<std::size_t>(((row - 1) * CellScreen::columns + column - 1) * 2 + 1)] = attribute;
}

void PutText(CellScreen& screen, int column, int row, std::string_view text, std::uint8_t attribute) {
    for (char c : text) Put(screen, column++, row, static_cast<std::uint8_t>(c), attribute);
}

// The known screen of the reference picture:
// - rows 1 to 8: the 256 characters in order, 32 to a row from column 1, white on blue, so the
//   9th dot column shows beside each glyph (joined up for C0h-DFh, row 7, columns 1 to 32);
// - rows 10 to 17: foreground 0 to 15 (columns 1 to 16, a full block DBh) over backgrounds 0 to
//   7 (one row each), then the same letter "A" with the blink bit set in columns 18 to 33;
// - row 19: Swedish text with ÅÄÖ in yellow on black; row 20: brown (AA5500h) on light grey;
// - rows 21 to 25: a double-line frame with a single-line divider, light cyan on black.
CellScreen KnownScreen() {
    CellScreen screen;
    for (int c = 0; c < 256; ++c) Put(screen, 1 + c % 32, 1 + c / 32, static_cast<std::uint8_t>(c), 0x1F);
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            const auto attribute = static_cast<std::uint8_t>(background << 4 | foreground);
            Put(screen, 1 + foreground, 10 + background, 0xDB, attribute);
            Put(screen, 18 + foreground, 10 + background, 'A', static_cast<std::uint8_t>(attribute | 0x80));
        }
    }
    PutText(screen, 1, 19, "Välkommen till Glimt! ÅÄÖ åäö é ü ½ ß"_cp437, 0x0E);
    PutText(screen, 1, 20, "Brunt på ljusgrått"_cp437, 0x76);
    PutText(screen, 1, 21, "╔══════════════════╗"_cp437, 0x0B);
    PutText(screen, 1, 22, "║ Författare       ║"_cp437, 0x0B);
    PutText(screen, 1, 23, "╟──────────────────╢"_cp437, 0x0B);
    PutText(screen, 1, 24, "║ ░▒▓█▄▌▐▀ ÇüéâäåÉ ║"_cp437, 0x0B);
    PutText(screen, 1, 25, "╚══════════════════╝"_cp437, 0x0B);
    return screen;
}

Pixels Render(const CellScreen& screen, int scale, BlinkPhase phase) {
    return DecodePng(exporter::RenderScreenPng(screen, scale, phase).value());
}

Pixels CellOf(const Pixels& picture, int column, int row) {
    return Crop(picture, (column - 1) * exporter::cellWidth, (row - 1) * exporter::cellHeight,
                exporter::cellWidth, exporter::cellHeight);
}

TEST(ScreenPicture, KnownScreenMatchesTheReferenceImage) {
    // The reference was drawn once from the font and looked at: rows of glyphs on blue with the
    // box characters joined across cells, the colour grid, the Swedish line and the frame.
    const Pixels reference = testing_support::ReadPngFile(EXPORTER_REFERENCE_DIR "/known_screen.png");
    const Pixels picture = Render(KnownScreen(), 1, BlinkPhase::On);
    EXPECT_EQ(picture.width, exporter::pictureWidth);
    EXPECT_EQ(picture.height, exporter::pictureHeight);
    EXPECT_EQ(testing_support::FirstDifference(picture, reference), "");
}

TEST(ScreenPicture, DoubleSizeDoublesEveryPixelWithoutSmoothing) {
    const CellScreen screen = KnownScreen();
    const Pixels single = Render(screen, 1, BlinkPhase::On);
    const Pixels twice = Render(screen, 2, BlinkPhase::On);
    ASSERT_EQ(twice.width, 2 * exporter::pictureWidth);
    ASSERT_EQ(twice.height, 2 * exporter::pictureHeight);
    for (int y = 0; y < twice.height; ++y) {
        for (int x = 0; x < twice.width; ++x) {
            if (twice.At(x, y) != single.At(x / 2, y / 2)) FAIL() << "differs at (" << x << ", " << y << ")";
        }
    }
}

TEST(ScreenPicture, TheSixteenColoursAreTheVgaPaletteTheTerminalUsesToo) {
    EXPECT_EQ(platform::vgaColours[6].Packed(), 0xAA5500u);  // brown, not dark yellow
    CellScreen screen;
    for (int colour = 0; colour < 16; ++colour) {
        Put(screen, 1 + colour, 1, 0xDB, static_cast<std::uint8_t>(colour));  // as foreground
        if (colour < 8) Put(screen, 1 + colour, 2, ' ', static_cast<std::uint8_t>(colour << 4));
    }
    const Pixels picture = Render(screen, 1, BlinkPhase::On);
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        const std::uint32_t expected = platform::vgaColours[static_cast<std::size_t>(colour)].Packed();
        EXPECT_EQ(picture.At(colour * 9 + 4, 8), expected);
        if (colour < 8) {
            EXPECT_EQ(picture.At(colour * 9 + 4, 16 + 8), expected);
        }
    }
}

// What one cell's 9 x 16 pixels show, given the colours it should have.
struct CellLook {
    bool ninthRepeatsEighth = true;  // on every scan line the 9th dot column equals the 8th
    int foregroundPixels = 0;
    int backgroundPixels = 0;
    int otherPixels = 0;
};

CellLook LookAt(const Pixels& cell, std::uint32_t foreground, std::uint32_t background) {
    CellLook look;
    for (int y = 0; y < cell.height; ++y) {
        if (cell.At(8, y) != cell.At(7, y)) look.ninthRepeatsEighth = false;
        for (int x = 0; x < cell.width; ++x) {
            const std::uint32_t pixel = cell.At(x, y);
            ++(pixel == foreground ? look.foregroundPixels : pixel == background ? look.backgroundPixels : look.otherPixels);
        }
    }
    return look;
}

bool NinthColumnIs(const Pixels& cell, std::uint32_t colour) {
    for (int y = 0; y < cell.height; ++y) {
        if (cell.At(8, y) != colour) return false;
    }
    return true;
}

TEST(ScreenPicture, NinthColumnAndBlinkCellByCell) {
    struct Case {
        std::string_view name;
        std::uint8_t c, attribute;
        BlinkPhase phase;
        bool ninthJoins;  // the 9th column repeats the 8th; else it is all background
        bool foregroundShown;
        std::uint32_t foreground, background;
    };
    constexpr Case cases[] = {
        {"─ C4h joins its neighbour", 0xC4, 0x07, BlinkPhase::On, true, true, 0xAAAAAA, 0x000000},
        {"╔ C9h joins its neighbour", 0xC9, 0x07, BlinkPhase::On, true, true, 0xAAAAAA, 0x000000},
        {"└ C0h, first of the range", 0xC0, 0x07, BlinkPhase::On, true, true, 0xAAAAAA, 0x000000},
        {"▀ DFh, last of the range", 0xDF, 0x07, BlinkPhase::On, true, true, 0xAAAAAA, 0x000000},
        {"▒ B1h below the range: dots in the 8th, 9th blank", 0xB1, 0x07, BlinkPhase::On, false, true, 0xAAAAAA, 0x000000},
        {"α E0h, just above: 9th blank", 0xE0, 0x07, BlinkPhase::On, false, true, 0xAAAAAA, 0x000000},
        {"letter A: 9th blank", 'A', 0x1E, BlinkPhase::On, false, true, 0xFFFF55, 0x0000AA},
        {"brown foreground", 0xDB, 0x06, BlinkPhase::On, true, true, 0xAA5500, 0x000000},
        {"blinking on black, on: black stays black", 'A', 0x8F, BlinkPhase::On, false, true, 0xFFFFFF, 0x000000},
        {"blinking on black, off: background only", 'A', 0x8F, BlinkPhase::Off, true, false, 0xFFFFFF, 0x000000},
        {"blinking ─ on blue, on", 0xC4, 0x9E, BlinkPhase::On, true, true, 0xFFFF55, 0x0000AA},
        {"blinking ─ on blue, off", 0xC4, 0x9E, BlinkPhase::Off, true, false, 0xFFFF55, 0x0000AA},
        {"blinking on brown, off", 0xDB, 0xE1, BlinkPhase::Off, true, false, 0x0000AA, 0xAA5500},
        {"not blinking, off phase: unchanged", 0xDB, 0x61, BlinkPhase::Off, true, true, 0x0000AA, 0xAA5500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen screen;
        Put(screen, 40, 12, c.c, c.attribute);
        const Pixels cell = CellOf(Render(screen, 1, c.phase), 40, 12);
        const CellLook look = LookAt(cell, c.foreground, c.background);
        EXPECT_EQ(look.otherPixels, 0);
        EXPECT_EQ(look.foregroundPixels > 0, c.foregroundShown);
        if (c.ninthJoins) {
            EXPECT_TRUE(look.ninthRepeatsEighth);
        } else {
            EXPECT_TRUE(NinthColumnIs(cell, c.background));
        }
        // Every glyph here leaves some background, except the full block.
        EXPECT_EQ(look.backgroundPixels > 0, c.c != 0xDB || !c.foregroundShown);
    }
}

TEST(ScreenPicture, BlinkingCellsAreFound) {
    CellScreen screen;
    EXPECT_FALSE(exporter::HasBlinkingCells(screen));
    Put(screen, 80, 25, 'x', 0x87);
    EXPECT_TRUE(exporter::HasBlinkingCells(screen));
    const auto off = exporter::CellsForPhase(screen, BlinkPhase::Off);
    EXPECT_EQ(off[off.size() - 2], ' ');
    EXPECT_EQ(off[off.size() - 1], 0x07);
}

}  // namespace
