// Text read back from the emulator's pixels, and the bytes that show it on a terminal.
#include "dos_screen/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_screen/picture_place.h"
#include "dos_screen/text_painter.h"

namespace {

using platform::DosFrame;
using platform::Rgb;
using platform::TextCell;
using platform::TextScreen;
using platform::vgaColours;

constexpr Rgb black = vgaColours[0];
constexpr Rgb blue = vgaColours[1];
constexpr Rgb red = vgaColours[4];
constexpr Rgb grey = vgaColours[7];
constexpr Rgb white = vgaColours[15];

// A font of blanks but for 'A' (a few rows of a letter), '_' (row 14) and the full block.
platform::DosFonts SmallFonts() {
    platform::DosFonts fonts{std::vector<std::uint8_t>(4096), std::vector<std::uint8_t>(3584),
                             std::vector<std::uint8_t>(2048)};
    const std::uint8_t letter[16] = {0, 0, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0xc6, 0, 0, 0, 0};
    for (int y = 0; y < 16; ++y) fonts.rows16[static_cast<std::size_t>('A' * 16 + y)] = letter[y];
    fonts.rows16['_' * 16 + 14] = 0xff;
    for (int y = 0; y < 16; ++y) fonts.rows16[static_cast<std::size_t>(0xdb * 16 + y)] = 0xff;
    return fonts;
}

// A frame of 25 rows of 8 x 16 cells (dots `dotWidth` pixels wide), as a text mode draws it:
// the top row's cells drawn as `cells` says, with rows `firstCursorRow` to `lastCursorRow` of
// cell `cursorCell` filled in its foreground; the other rows black.
DosFrame Draw(const platform::DosFonts& fonts, const std::vector<TextCell>& cells, int dotWidth = 1,
              int cursorCell = -1, int firstCursorRow = 0, int lastCursorRow = -1) {
    DosFrame frame;
    frame.width = static_cast<int>(cells.size()) * 8 * dotWidth;
    frame.height = 400;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * 400, black);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        for (int y = 0; y < 16; ++y) {
            auto bits = fonts.rows16[static_cast<std::size_t>(cells[c].character) * 16 + static_cast<std::size_t>(y)];
            if (static_cast<int>(c) == cursorCell && y >= firstCursorRow && y <= lastCursorRow) bits = 0xff;
            for (int x = 0; x < 8 * dotWidth; ++x) {
                const bool on = (bits & (0x80 >> (x / dotWidth))) != 0;
                frame.pixels[static_cast<std::size_t>(y * frame.width) + c * 8 * static_cast<std::size_t>(dotWidth) +
                             static_cast<std::size_t>(x)] = on ? cells[c].foreground : cells[c].background;
            }
        }
    }
    return frame;
}

TEST(TextScreen, EachCellIsReadAsItsCharacterAndColours) {
    const platform::DosFonts fonts = SmallFonts();
    const platform::TextRecognizer recognizer(fonts);
    struct Case {
        const char* name;
        std::vector<TextCell> drawn;
        int dotWidth;
        std::vector<TextCell> read;
    };
    const Case cases[] = {
        {"a letter and a blank", {{'A', red, blue}, {' ', white, blue}}, 1, {{'A', red, blue}, {' ', blue, blue}}},
        {"the dots doubled, as in 40 columns", {{'A', white, black}}, 2, {{'A', white, black}}},
        // Its shape inverted is no shape of the font: the colours are the other way round.
        {"a light background", {{'A', black, grey}}, 1, {{'A', black, grey}}},
        // One colour that is no background's: a full block.
        {"a cell all white", {{0xdb, white, black}}, 1, {{0xdb, white, black}}},
        {"a cell all blue", {{0xdb, blue, black}}, 1, {{' ', blue, blue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TextScreen> screen = recognizer.Recognize(Draw(fonts, c.drawn, c.dotWidth));
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(screen->columns, static_cast<int>(c.read.size()));
        EXPECT_EQ(screen->rows, 25);
        EXPECT_EQ(std::vector<TextCell>(screen->cells.begin(), screen->cells.begin() + screen->columns), c.read);
        EXPECT_FALSE(screen->cursorDrawn);
    }
}

TEST(TextScreen, ACellOfNoGlyphOrOfThreeColoursIsNoText) {
    const platform::DosFonts fonts = SmallFonts();
    const platform::TextRecognizer recognizer(fonts);
    DosFrame frame = Draw(fonts, {{'A', red, blue}});
    frame.pixels[3] = white;  // a third colour
    EXPECT_FALSE(recognizer.Recognize(frame).has_value());
    DosFrame own = Draw(fonts, {{'A', red, blue}});
    own.pixels[0] = red;  // a dot the font's 'A' does not have: a program's own font
    EXPECT_FALSE(recognizer.Recognize(own).has_value());
    // A frame of 200 lines is a graphics mode, however much its cells look like blanks.
    DosFrame graphics = Draw(fonts, {{' ', blue, blue}});
    graphics.height = 200;
    graphics.pixels.resize(static_cast<std::size_t>(graphics.width) * 200);
    EXPECT_FALSE(recognizer.Recognize(graphics).has_value());
    EXPECT_FALSE(platform::ParseDosFonts(std::string(9727, '\0')).has_value());
    EXPECT_TRUE(platform::ParseDosFonts(std::string(9728, '\0')).has_value());
}

TEST(TextScreen, TheCursorIsToldFromTheCharacterUnderIt) {
    const platform::DosFonts fonts = SmallFonts();
    const platform::TextRecognizer recognizer(fonts);
    // Over a letter: the letter, and the cursor there.
    std::optional<TextScreen> screen =
        recognizer.Recognize(Draw(fonts, {{' ', grey, black}, {'A', grey, black}}, 1, 1, 13, 15));
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->cells[1], (TextCell{'A', grey, black}));
    EXPECT_TRUE(screen->cursorDrawn);
    EXPECT_EQ(screen->cursorColumn, 1);
    // An underline cursor on a blank draws an underscore: only the frame before tells them apart.
    const DosFrame underline = Draw(fonts, {{' ', grey, black}}, 1, 0, 14, 14);
    screen = recognizer.Recognize(underline);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->cells[0].character, '_');
    const std::optional<TextScreen> blank = recognizer.Recognize(Draw(fonts, {{' ', grey, black}}));
    ASSERT_TRUE(blank.has_value());
    screen = recognizer.Recognize(underline, &*blank);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->cells[0], blank->cells[0]);
    EXPECT_TRUE(screen->cursorDrawn);
}

TEST(TextPainter, SendsOnlyChangedCellsInTheColoursOfTheTerminal) {
    TextScreen before{2, 1, {{'A', red, blue}, {' ', blue, blue}}};
    TextScreen now = before;
    now.cells[1] = {0x84, white, black};  // "ä"
    platform::TextPainter exact(platform::ColourMode::exact);
    EXPECT_EQ(exact.Paint(now, nullptr, 1, 1, false, 0, 0),
              "\x1b[?25l\x1b[1;1H\x1b[0;38;2;170;0;0;48;2;0;0;170mA\x1b[0;38;2;255;255;255;48;2;0;0;0m\xc3\xa4\x1b[0m");
    EXPECT_EQ(exact.Paint(now, &before, 3, 2, true, 1, 0),
              "\x1b[?25l\x1b[2;4H\x1b[0;38;2;255;255;255;48;2;0;0;0m\xc3\xa4\x1b[0m\x1b[2;4H\x1b[?25h");
    platform::TextPainter sixteen(platform::ColourMode::sixteen);
    EXPECT_EQ(sixteen.Paint(before, nullptr, 1, 1, false, 0, 0),
              "\x1b[?25l\x1b[1;1H\x1b[0;31;44mA\x1b[0;34;44m \x1b[0m");
    platform::TextPainter palette(platform::ColourMode::nearest256);
    EXPECT_EQ(palette.Paint(TextScreen{1, 1, {{'A', red, blue}}}, nullptr, 1, 1, false, 0, 0),
              "\x1b[?25l\x1b[1;1H\x1b[0;38;5;124;48;5;19mA\x1b[0m");
}

TEST(PicturePlace, ThePictureFitsTheTerminalInThePcsShape) {
    struct Case {
        const char* name;
        platform::TerminalGeometry terminal;
        int spareRows;
        platform::PicturePlace place;
    };
    const Case cases[] = {
        {"80 x 25, cells of 1:2", {80, 25, 0, 0}, 0, {7, 1, 67, 25}},
        {"a row kept free", {80, 25, 0, 0}, 1, {9, 1, 64, 24}},
        {"tall and narrow", {40, 50, 0, 0}, 0, {1, 18, 40, 15}},
        {"square cells", {100, 30, 10, 10}, 0, {31, 1, 40, 30}},
        {"one cell", {1, 1, 0, 0}, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::FitPicture(c.terminal, c.spareRows), c.place);
    }
    EXPECT_EQ(platform::PixelPathNamed("sixel"), platform::PixelPath::sixel);
    EXPECT_EQ(platform::PixelPathNamed("none"), platform::PixelPath::none);
    EXPECT_FALSE(platform::PixelPathNamed("Sixel").has_value());
    EXPECT_FALSE(platform::PixelPathNamed("").has_value());
}

}  // namespace
