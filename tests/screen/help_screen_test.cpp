// The help screen row by row, the screen put back after it, and copies of screen rectangles.
#include "screen/help_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "screen_test_support.h"

namespace {

using namespace screen_testing;
using platform::CellScreen;
using testing_support::Ending;
using testing_support::RunUntilEnd;

// ShowHelp puts the main screen back before it returns, so the help screen can only be seen while
// it waits for its key. The test copies the screen from inside that key read and afterwards checks
// the copy row by row: the unchanged title line, the box in rows 2 to 17, and the panel below it
// with descriptions in place of values.
TEST_F(ScreenTest, HelpScreenRowByRow) {
    // Colours of their own for each part, so that each cell shows where its colour comes from.
    s.frameColour = 0x13;
    s.helpLabelColour = 0x5C;
    s.infoColour = 0x2E;
    DrawWholeMainScreen();
    const CellScreen mainScreen = screen();
    std::optional<CellScreen> shown;
    // Only the first read takes a copy; a later one could find the main screen already restored
    // and would overwrite the picture wanted here.
    t.keyboard.onRead = [&] { if (!shown) shown = screen(); };
    // Queued before the call, so that the read inside ShowHelp finds a key.
    t.keyboard.Key('x');

    screen::ShowHelp(r);

    // Dereferencing an empty optional is undefined, so the test has to stop here if no key was
    // read.
    ASSERT_TRUE(shown.has_value());
    const CellScreen& h = *shown;
    EXPECT_EQ(h.RowText(1), mainScreen.RowText(1));
    EXPECT_EQ(h.RowAttributes(1), mainScreen.RowAttributes(1));

    const std::string_view box[] = {
        "╔══════════════════════════════════════════════════════════════════════════════╗"_cp437,
        "║ Home      Hoppa till början av aktuell artikel                               ║"_cp437,
        "║ End       Hoppa till slutet av aktuell artikel                               ║"_cp437,
        "║ PageUp    Bläddra en sida upp i aktuell artikel                              ║"_cp437,
        "║ PageDown  Bläddra en sida ner i aktuell artikel                              ║"_cp437,
        "║ ↑  ↓      Bläddra en rad upp/ner i aktuell artikel                           ║"_cp437,
        "║ ←  →      Bläddra mellan tillgängliga artiklar, bilder och externa program   ║"_cp437,
        "║ Enter     Väljer det du har bläddrat fram med ← och →                        ║"_cp437,
        "║ F1        Denna hjälpskärm                                                   ║"_cp437,
        "║ F2/F3     >                                                                  ║"_cp437,
        "║ F4/F5     >   Dessa ändrar färg på olika ställen på skärmen                  ║"_cp437,
        "║ F6/F7     >                                                                  ║"_cp437,
        "║ F8/F9     >                                                                  ║"_cp437,
        "║                                                                              ║"_cp437,
        "║ ESC       Avsluta                                                            ║"_cp437,
        "╚══════════════════════════════════════════════════════════════════════════════╝"_cp437,
    };
    // Sixteen strings from row 2 on fill rows 2 to 17, all in the single attribute 78, whatever
    // the colours chosen above.
    for (int i = 0; i < 16; ++i) ExpectRow(h, 2 + i, box[i], Spans({{1, 78}}));
    // The arrows are the glyph codes 0x18 to 0x1B, not control characters.
    EXPECT_EQ(h.CharAt(3, 7), 0x18);
    EXPECT_EQ(h.CharAt(6, 7), 0x19);
    // Left is 0x1B and right is 0x1A, so the codes run against the order on the screen.
    EXPECT_EQ(h.CharAt(3, 8), 0x1B);
    EXPECT_EQ(h.CharAt(6, 8), 0x1A);

    const std::string blank(80, ' ');
    ExpectRow(h, 18, blank, Spans({{1, 10}}));
    // The panel stands one row higher than on the main screen, in rows 19 to 23 instead of 20 to
    // 24, which leaves row 25 for the prompt. Columns 79 and 80 have attribute 10 like the blank
    // rows, while column 1 has 7.
    ExpectRow(h, 19, frameTop, Spans({{1, 7}, {2, 0x13}, {36, 0x5C}, {46, 0x13}, {79, 10}}));
    // The info colour covers just the words: "Författarens namn" has 17 characters and fills
    // columns 4 to 20, so the frame colour returns at column 21.
    ExpectRow(h, 20, " ║ Författarens namn                     ║ ArtNr ║    Typ     ║     Tid      ║  "_cp437,
              Spans({{1, 7}, {2, 0x13}, {4, 0x2E}, {21, 0x13}, {44, 0x2E}, {49, 0x13}, {55, 0x2E}, {58, 0x13},
                     {69, 0x2E}, {72, 0x13}, {79, 10}}));
    ExpectRow(h, 21, frameDivider, Spans({{1, 7}, {2, 0x13}, {79, 10}}));
    ExpectRow(h, 22, Overlay(frameTitle, 4, "Artikelns namn"),
              Spans({{1, 7}, {2, 0x13}, {4, 0x2E}, {18, 0x13}, {79, 10}}));
    ExpectRow(h, 23, frameBottom, Spans({{1, 7}, {2, 0x13}, {79, 10}}));
    ExpectRow(h, 24, blank, Spans({{1, 10}}));
    // The prompt is 37 characters long, so its attribute 9 ends at column 37 and 10 takes over at
    // 38.
    ExpectRow(h, 25, Overlay(blank, 1, "Tryck på någon tangent för att återgå"_cp437), Spans({{1, 9}, {38, 10}}));
    EXPECT_TRUE(h.WindowIsWholeScreen());
}

TEST_F(ScreenTest, AnyKeyPutsEveryCellBackAndTakesAnExtendedKeyWhole) {
    struct Case {
        std::string_view name;
        bool extended;
        std::uint8_t code;
    } cases[] = {
        {"plain key", false, 'q'},
        {"Enter", false, 13},
        {"arrow", true, 0x48},
        {"F1 again", true, 0x3B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reader of its own for each case keeps leftover keys and the passed time out of the
        // next one.
        testing_support::TestReader fresh;
        fresh.state() = s;
        fresh.clock.Set(9, 5, 3);
        screen::DrawMainScreen(fresh.reader);
        screen::ShowArticleInfo(fresh.reader);
        const CellScreen before = fresh.screen();
        // Time passes while the help is up; the clock stays as it stood.
        fresh.keyboard.Pause(5);
        if (c.extended) {
            fresh.keyboard.Extended(c.code);
        } else {
            fresh.keyboard.Key(c.code);
        }

        const Ending end = RunUntilEnd([&] { screen::ShowHelp(fresh.reader); });

        EXPECT_EQ(end.how, Ending::How::Returned);
        // Nothing may be left in the queue. If only part of an arrow key were taken, the rest,
        // code 0x48, could later be read as the letter H.
        EXPECT_EQ(fresh.keyboard.Remaining(), 0u);
        // The bytes hold characters and attributes alike, so this covers each cell, including the
        // clock still at 09:05:03. The comparison sits inside EXPECT_TRUE so that a failure prints
        // the readable dump.
        EXPECT_TRUE(fresh.screen().Bytes() == before.Bytes()) << fresh.screen().Dump();
        EXPECT_TRUE(fresh.screen().WindowIsWholeScreen());
    }
}

// A screen whose every cell differs from its neighbours: the character and attribute encode the
// position.
CellScreen PatternScreen() {
    CellScreen sc;
    for (int row = 1; row <= CellScreen::rows; ++row) {
        for (int column = 1; column <= CellScreen::columns; ++column) {
            // The attribute gives the row, 1 to 25, and the character gives the column. Characters
            // repeat after 64 columns, so columns 1 and 65 both hold '1'; cells closer together
            // than that within a row are told apart.
            sc.currentAttribute = static_cast<std::uint8_t>(row);
            // Placing the cursor for each cell makes the position depend on the loops alone, not
            // on where the previous write left the cursor.
            sc.MoveCursor(column, row);
            sc.WriteChar(static_cast<std::uint8_t>('0' + column % 64));
        }
    }
    sc.MoveCursor(1, 1);
    return sc;
}

TEST_F(ScreenTest, SmallRectangleSavedFromAndRestoredToTheCursor) {
    screen() = PatternScreen();
    const CellScreen pattern = screen();
    std::unique_ptr<std::uint8_t[]> block;
    // The cursor is the rectangle's top left corner, which SaveScreenBlock is not given as an
    // argument. MoveCursor takes column before row, while the block functions take the number of
    // rows before the number of columns.
    screen().MoveCursor(5, 3);

    const std::uint16_t size = screen::SaveScreenBlock(r, 3, 4, block);

    ASSERT_EQ(size, 3 * 4 * 2);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Cells lie row after row, the character before its attribute. The last cell, row 2
            // and column 3, is at (2 * 4 + 3) * 2 = 22 with its attribute at 23, the end of the 24
            // bytes.
            const std::size_t at = static_cast<std::size_t>((row * 4 + column) * 2);
            EXPECT_EQ(block[at], pattern.CharAt(5 + column, 3 + row));
            EXPECT_EQ(block[at + 1], pattern.AttributeAt(5 + column, 3 + row));
        }
    }

    // Back at another place: only that rectangle changes.
    screen().currentAttribute = 7;
    // Wipes the pattern to blanks in attribute 7, so that restored cells stand out from the rest.
    screen().ClearWindow();
    screen().MoveCursor(70, 20);
    screen::RestoreScreenBlock(r, 3, 4, block.get());
    for (int row = 1; row <= CellScreen::rows; ++row) {
        for (int column = 1; column <= CellScreen::columns; ++column) {
            const bool inside = column >= 70 && column < 74 && row >= 20 && row < 23;
            SCOPED_TRACE(testing::Message() << "(" << column << ", " << row << ")");
            // The rectangle moved from (5, 3) to (70, 20), hence the offsets 65 and 17. The
            // pattern is looked up only inside it, as elsewhere column - 65 could fall below 1.
            EXPECT_EQ(screen().CharAt(column, row), inside ? pattern.CharAt(column - 65, row - 17) : ' ');
            EXPECT_EQ(screen().AttributeAt(column, row), inside ? pattern.AttributeAt(column - 65, row - 17) : 7);
        }
    }
}

TEST_F(ScreenTest, RectangleRunningPastTheEndOfCellMemoryCopiesOnlyWhatIsThere) {
    screen() = PatternScreen();
    const CellScreen pattern = screen();
    std::unique_ptr<std::uint8_t[]> block;
    // Cell memory is 80 * 25 * 2 = 4000 bytes, and (75, 24) begins at (23 * 80 + 74) * 2 = 3828.
    // The three rows of 20 bytes therefore start at 3828, 3988 and 4148: the first fits, the
    // second has 12 bytes left, and the third has none.
    screen().MoveCursor(75, 24);

    const std::uint16_t size = screen::SaveScreenBlock(r, 3, 10, block);

    // Rows lie 160 bytes apart: the first row runs on into row 25, the second is the last six
    // cells of row 25 and nothing more, the third lies wholly beyond.
    ASSERT_EQ(size, 3 * 10 * 2);
    EXPECT_EQ(block[0], pattern.CharAt(75, 24));
    // Six cells, 12 bytes, remain in row 24 from column 75, so the seventh cell of the block is
    // the first of row 25.
    EXPECT_EQ(block[12], pattern.CharAt(1, 25));
    EXPECT_EQ(block[20], pattern.CharAt(75, 25));
    EXPECT_EQ(block[30], pattern.CharAt(80, 25));
    // The second row starts at byte 20 and has 12 real bytes, so from 32 on the block must be
    // zero, although the size returned still counts the full rectangle.
    for (std::size_t i = 32; i < size; ++i) EXPECT_EQ(block[i], 0) << i;

    // Whatever the block holds beyond cell memory is never written anywhere.
    for (std::size_t i = 32; i < size; ++i) block[i] = 0xEE;
    screen().MoveCursor(75, 24);
    screen::RestoreScreenBlock(r, 3, 10, block.get());
    // The screen already held the pattern, so restoring it changes nothing unless one of the 0xEE
    // bytes got onto the screen.
    EXPECT_TRUE(screen().Bytes() == pattern.Bytes());
    EXPECT_TRUE(screen().WindowIsWholeScreen());
    EXPECT_EQ(screen().ScreenCursorColumn(), 75);
    EXPECT_EQ(screen().ScreenCursorRow(), 24);
}

}  // namespace
