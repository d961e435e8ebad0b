// The screen writer's bytes for the reader's own changes, with xterm's strings written out here:
// one scroll for a row that comes in, colours joined into one code, no reset after an update,
// an erase for a blank row end, blanks in the pen in force, and plain attributes only when
// asked for.
#include <gtest/gtest.h>

#include <string>

#include "display/screen_writer.h"

namespace {

using platform::CellScreen;
using platform::ColourMode;
using platform::JoinedCodes;
using platform::Pen;
using platform::ScreenWriter;
using platform::TerminalStrings;

// "R:G:B" of a direct colour.
std::string Rgb(int c) {
    return std::to_string(c >> 16) + ":" + std::to_string((c >> 8) & 255) + ":" + std::to_string(c & 255);
}

// xterm-256color's strings, as its description expands them (xterm-direct's for the colours
// from 256 up).
TerminalStrings Xterm() {
    TerminalStrings s;
    s.move = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    s.toColumn = [](int column) { return "\x1b[" + std::to_string(column + 1) + "G"; };
    s.region = [](int top, int bottom) {
        return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
    };
    s.foreground = [](int c) {
        return c < 8    ? "\x1b[3" + std::to_string(c) + "m"
               : c < 16 ? "\x1b[9" + std::to_string(c - 8) + "m"
               : c < 256 ? "\x1b[38;5;" + std::to_string(c) + "m"
                         : "\x1b[38:2::" + Rgb(c) + "m";
    };
    s.background = [](int c) {
        return c < 8    ? "\x1b[4" + std::to_string(c) + "m"
               : c < 16 ? "\x1b[10" + std::to_string(c - 8) + "m"
               : c < 256 ? "\x1b[48;5;" + std::to_string(c) + "m"
                         : "\x1b[48:2::" + Rgb(c) + "m";
    };
    s.plainAttributes = "\x1b(B\x1b[m";
    s.defaultColours = "\x1b[39;49m";
    s.bold = "\x1b[1m";
    s.blink = "\x1b[5m";
    s.underline = "\x1b[4m";
    s.reverse = "\x1b[7m";
    s.clearToLineEnd = "\x1b[K";
    s.clearScreen = "\x1b[H\x1b[2J";
    s.scrollForward = "\n";
    s.scrollReverse = "\x1bM";
    s.down = "\n";
    s.backColourErase = true;
    s.autoMargins = true;
    s.eatsNewline = true;
    s.fewestMoveBytes = 4;  // "ESC [ 1 G"
    return s;
}

// The reader's text window: rows 2 to 19, each with its line number, in `attribute`.
void DrawLines(CellScreen& screen, int first, std::uint8_t attribute) {
    screen.SetWindow(1, 2, 80, 19);
    screen.currentAttribute = attribute;
    screen.ClearWindow();
    for (int row = 1; row <= 18; ++row) {
        screen.MoveCursor(1, row);
        screen.WriteText("Rad " + std::to_string(first + row - 1));
    }
    screen.SetWindow(1, 1, 80, 25);
}

// A screen with its cursor hidden, as the reader's is, shown once in full by `writer`.
CellScreen ShownScreen(ScreenWriter& writer, int rows = 25, int columns = 80) {
    writer.SetSize(rows, columns);
    CellScreen screen;
    screen.SetCursorShape(1, 0);
    writer.Update(screen);
    return screen;
}

TEST(ScreenWriterTest, JoinsOnlyCodesOfTheSgrForm) {
    struct Case {
        const char* name;
        std::vector<std::string> codes;
        std::string joined;
    };
    const Case cases[] = {
        {"two colours", {"\x1b[38;5;231m", "\x1b[48;5;16m"}, "\x1b[38;5;231;48;5;16m"},
        {"direct colours with sub-parameters",
         {"\x1b[38:2::1:2:3m", "\x1b[48:2::4:5:6m"},
         "\x1b[38:2::1:2:3;48:2::4:5:6m"},
        {"an empty list is 0", {"\x1b[m", "\x1b[1m"}, "\x1b[0;1m"},
        {"another string keeps its place", {"\x1b(B\x1b[m", "\x1b[1m", "\x1b[31m"}, "\x1b(B\x1b[m\x1b[1;31m"},
        {"not an SGR", {"\x1b[2J", "\x1b[31m"}, "\x1b[2J\x1b[31m"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JoinedCodes(c.codes), c.joined);
    }
}

TEST(ScreenWriterTest, ARowThatComesInIsOneScrollAndItsTextWithoutAResetAfter) {
    ScreenWriter writer(Xterm(), ColourMode::sixteen);
    writer.SetSize(25, 80);
    CellScreen screen;
    screen.SetCursorShape(1, 0);
    DrawLines(screen, 1, 0x0F);
    const std::string first = writer.Update(screen);
    // The whole screen: the whole terminal as the scroll region, cleared in the colours of its
    // blanks, so that no blank is written; the next row's start as a carriage return and a line
    // feed, and only the foreground changed for the text.
    EXPECT_TRUE(first.starts_with("\x1b(B\x1b[m\x1b[37;40m\x1b[1;25r\x1b[H\x1b[2J\r\n\x1b[97mRad 1\r\nRad 2\r\n"))
        << first;

    DrawLines(screen, 2, 0x0F);
    // The text rows move up by one: a region, a move, a line feed, the new row, the region's end.
    // The pen in force (the text's white on black) fills the incoming row as its blanks look
    // (light grey on black): no colour code at all.
    EXPECT_EQ(writer.Update(screen), "\x1b[2;19r\x1b[19;1H\nRad 19\x1b[1;25r");
    EXPECT_EQ(writer.Update(screen), "");

    DrawLines(screen, 1, 0x0F);
    EXPECT_EQ(writer.Update(screen), "\x1b[2;19r\x1b[2;1H\x1bMRad 1\x1b[1;25r");
}

TEST(ScreenWriterTest, OnlyChangedCellsAreWrittenAndABlankRowEndIsErased) {
    ScreenWriter writer(Xterm(), ColourMode::sixteen);
    CellScreen screen = ShownScreen(writer);
    screen.currentAttribute = 0x1E;
    screen.MoveCursor(1, 3);
    screen.WriteText(std::string(80, 'x'));
    writer.Update(screen);

    // A short word over the row: the word, then one erase for the blank rest in its colours.
    screen.MoveCursor(1, 3);
    screen.currentAttribute = 0x1E;
    screen.ClearToLineEnd();
    screen.WriteText("ok");
    EXPECT_EQ(writer.Update(screen), "\x1b[3;1Hok\x1b[K");
    EXPECT_EQ(writer.Update(screen), "");

    // One cell in another colour: a move, one code for both colours, the glyph.
    screen.MoveCursor(40, 3);
    screen.currentAttribute = 0x4F;
    screen.WriteChar('!');
    EXPECT_EQ(writer.Update(screen), "\x1b[40G\x1b[97;41m!");
}

TEST(ScreenWriterTest, AttributesGoOffTogetherAndPlainComesOnlyWhenNeeded) {
    ScreenWriter writer(Xterm(), ColourMode::sixteen);
    CellScreen screen = ShownScreen(writer);
    EXPECT_EQ(writer.Plain(), "\x1b(B\x1b[m\x1b[39;49m");
    screen.MoveCursor(1, 1);
    screen.currentAttribute = 0x8F;  // blinking
    screen.WriteChar('a');
    // The screen's clear left the cursor at the top left.
    EXPECT_EQ(writer.Update(screen), "\x1b[5;97;40ma");
    screen.currentAttribute = 0x0F;
    screen.WriteChar('b');
    // Blink off is all attributes off, and the colours again after that.
    EXPECT_EQ(writer.Update(screen), "\x1b(B\x1b[m\x1b[97;40mb");
    EXPECT_EQ(writer.Update(screen), "");
    EXPECT_EQ(writer.Plain(), "\x1b(B\x1b[m\x1b[39;49m");
    EXPECT_EQ(writer.Plain(), "");
}

TEST(ScreenWriterTest, WithoutBackColourEraseTheRowEndIsWrittenOut) {
    TerminalStrings strings = Xterm();
    strings.backColourErase = false;
    ScreenWriter writer(strings, ColourMode::sixteen);
    CellScreen screen = ShownScreen(writer);
    screen.currentAttribute = 0x1E;
    screen.MoveCursor(1, 3);
    screen.ClearToLineEnd();
    const std::string bytes = writer.Update(screen);
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos) << bytes;
    // Blanks show no foreground: only the background changes.
    EXPECT_EQ(bytes, "\x1b[3;1H\x1b[44m" + std::string(80, ' '));
    // And where the terminal does erase in the pen's colours, it is one erase.
    ScreenWriter erasing(Xterm(), ColourMode::sixteen);
    CellScreen again = ShownScreen(erasing);
    again.currentAttribute = 0x1E;
    again.MoveCursor(1, 3);
    again.ClearToLineEnd();
    EXPECT_EQ(erasing.Update(again), "\x1b[3;1H\x1b[44m\x1b[K");
}

TEST(ScreenWriterTest, InATerminalWiderThanTheScreenOnlyTheDefaultsAreErasedTo) {
    ScreenWriter writer(Xterm(), ColourMode::sixteen);
    CellScreen screen = ShownScreen(writer, 30, 100);
    screen.currentAttribute = 0x1E;
    screen.MoveCursor(1, 3);
    screen.ClearToLineEnd();
    const std::string bytes = writer.Update(screen);
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos) << bytes;
}

TEST(ScreenWriterTest, ABlankShowsOnlyItsBackground) {
    const Pen whiteOnBlack{15, 0};
    const Pen greyOnBlack{7, 0};
    const Pen yellowOnBlue{11, 4};
    const Pen boldGrey{7, 0, true};
    const Pen blinking{7, 0, false, true};
    const Pen underlined{-1, -1, false, false, true};
    const Pen reversed{-1, -1, false, false, false, true};
    struct Case {
        const char* name;
        char32_t glyph;
        Pen wanted, pen;
        bool alike;
    };
    const Case cases[] = {
        {"a space in another foreground", U' ', greyOnBlack, whiteOnBlack, true},
        {"the no-break space is blank too", U'\u00A0', greyOnBlack, whiteOnBlack, true},
        {"bold is only the foreground's", U' ', greyOnBlack, boldGrey, true},
        {"... either way", U' ', boldGrey, greyOnBlack, true},
        {"the background shows", U' ', greyOnBlack, yellowOnBlue, false},
        {"blink is kept", U' ', greyOnBlack, blinking, false},
        {"... off too", U' ', blinking, greyOnBlack, false},
        {"an underlined blank shows its line", U' ', underlined, Pen{}, false},
        {"no line where none is wanted", U' ', Pen{}, underlined, false},
        {"a reversed blank shows its foreground", U' ', reversed, Pen{-1, -1, true, false, false, true}, false},
        {"the same pen always does", U' ', reversed, reversed, true},
        {"a letter needs its own foreground", U'A', greyOnBlack, whiteOnBlack, false},
        {"a frame glyph too", U'\u2550', Pen{1, 0}, Pen{14, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ShowsAlike(c.glyph, c.wanted, c.pen), c.alike);
    }
}

// A row of the reader's own kind in every colour mode: a word in one attribute, the rest of the
// row blank in another, over a row of x in light grey on black. Where the blank end looks
// the same in the word's pen, it is one erase with no code before it.
TEST(ScreenWriterTest, ABlankEndIsErasedInThePenInForceInEveryMode) {
    struct Case {
        const char* name;
        ColourMode mode;
        std::uint8_t word, blanks;
        std::string afterWord;  // the bytes after the word's glyphs
    };
    const Case cases[] = {
        {"the terminal's colours", ColourMode::sixteen, 0x0F, 0x07, "\x1b[K"},
        {"256 colours", ColourMode::nearest256, 0x0F, 0x07, "\x1b[K"},
        {"direct colour", ColourMode::exact, 0x0F, 0x07, "\x1b[K"},
        {"eight colours, the word bold", ColourMode::eightBold, 0x0F, 0x07, "\x1b[K"},
        {"eight colours, the blanks bold", ColourMode::eightBold, 0x07, 0x0F, "\x1b[K"},
        {"64 pairs", ColourMode::eightBoldZero, 0x0E, 0x07, "\x1b[K"},
        {"monochrome, the word intense", ColourMode::monochrome, 0x0F, 0x07, "\x1b[K"},
        {"monochrome, black on black is blank", ColourMode::monochrome, 0x07, 0x00, "\x1b[K"},
        // Only the background changes; the foreground in force stays.
        {"another background", ColourMode::sixteen, 0x0F, 0x17, "\x1b[44m\x1b[K"},
        {"another background in 256 colours", ColourMode::nearest256, 0x0F, 0x17, "\x1b[48;5;19m\x1b[K"},
        // Blink off is all attributes off.
        {"a blinking word", ColourMode::sixteen, 0x8F, 0x07, "\x1b(B\x1b[m\x1b[37;40m\x1b[K"},
        // The line under blanks shows: they are written out, underlined.
        {"monochrome, underlined blanks", ColourMode::monochrome, 0x07, 0x01, "\x1b[4m" + std::string(78, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWriter writer(Xterm(), c.mode);
        CellScreen screen = ShownScreen(writer);
        screen.currentAttribute = 0x07;
        screen.ClearWindow();
        screen.MoveCursor(1, 3);
        screen.WriteText(std::string(80, 'x'));
        writer.Update(screen);
        screen.MoveCursor(1, 3);
        screen.currentAttribute = c.blanks;
        screen.ClearToLineEnd();
        screen.currentAttribute = c.word;
        screen.WriteText("ok");
        const std::string bytes = writer.Update(screen);
        const auto word = bytes.find("ok");
        ASSERT_NE(word, std::string::npos) << bytes;
        EXPECT_EQ(bytes.substr(word + 2), c.afterWord);
    }
}

// A line feed scrolls at the bottom of the scroll region, which curses may have left anywhere
// (a terminal first taken at another size): the next row is reached with one only once the
// writer has set the region to the whole terminal itself.
TEST(ScreenWriterTest, TheNextRowIsReachedWithALineFeedOnlyInAKnownRegion) {
    ScreenWriter writer(Xterm(), ColourMode::monochrome);
    writer.SetSize(25, 80);
    writer.TakeAsCleared();
    CellScreen screen;
    screen.SetCursorShape(1, 0);
    screen.MoveCursor(1, 24);
    screen.WriteText("a");
    screen.MoveCursor(1, 25);
    screen.WriteText("b");
    // Nothing to clear (monochrome blanks are the terminal's own): moves, and none of them relative
    // to a cursor that curses may have left anywhere.
    EXPECT_EQ(writer.Update(screen), "\x1b[24;1Ha\x1b[25;1Hb");

    // Once the writer has cleared the terminal, the region is its own.
    writer.Forget();
    screen.MoveCursor(1, 24);
    screen.WriteText("c");
    EXPECT_EQ(writer.Update(screen), "\x1b(B\x1b[m\x1b[1;25r\x1b[H\x1b[2J\x1b[24;1Hc\r\nb");
}

// The first screen on a blank terminal: cleared once more in the colours of most of its blanks
// where the terminal erases in the pen's colours and the clear reaches no more than the screen,
// so that none of those blanks is written; else cleared in the defaults, blanks written.
TEST(ScreenWriterTest, AFirstScreenIsClearedInItsBlanksColoursWhereTheClearShowsNoMore) {
    struct Case {
        const char* name;
        bool backColourErase;
        int rows, columns;
        std::string start;  // what the update begins with
    };
    const Case cases[] = {
        {"erases in the pen's colours", true, 25, 80, "\x1b[93;44m\x1b[1;25r\x1b[H\x1b[2J\x1b[3;1Hok"},
        {"erases in the defaults only", false, 25, 80, "\x1b[1;1H\x1b[93;44m" + std::string(80, ' ') + "\x1b[2;1H"},
        // The clear, or an erase, would colour the terminal beside and below the screen.
        {"a larger terminal", true, 30, 100, "\x1b[1;1H\x1b[93;44m" + std::string(80, ' ') + "\x1b[2;1H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalStrings strings = Xterm();
        strings.backColourErase = c.backColourErase;
        ScreenWriter writer(strings, ColourMode::sixteen);
        writer.SetSize(c.rows, c.columns);
        writer.TakeAsCleared();
        CellScreen screen;
        screen.SetCursorShape(1, 0);
        screen.currentAttribute = 0x1E;
        screen.ClearWindow();
        screen.MoveCursor(1, 3);
        screen.WriteText("ok");
        const std::string bytes = writer.Update(screen);
        EXPECT_TRUE(bytes.starts_with(c.start)) << bytes;
        EXPECT_EQ(writer.Update(screen), "");
    }
}

// Unchanged cells between two changes are written again where their bytes are fewer than the
// move over them (here a move along the row, "ESC [ column G").
TEST(ScreenWriterTest, AGapIsWrittenAgainWhereThatIsShorterThanTheMove) {
    struct Case {
        const char* name;
        std::string row;  // cp437, from column 1
        int changedColumn;
        std::string bytes;
    };
    const Case cases[] = {
        {"three letters", "abcdefgh", 5, "\x1b[3;1HXbcdX"},
        {"four letters cost what the move does", "abcdefgh", 6, "\x1b[3;1HX\x1b[6GX"},
        // Frame glyphs are three bytes each in UTF-8.
        {"two frame glyphs", "a\xCD\xCD" "defgh", 4, "\x1b[3;1HX\x1b[4GX"},
        {"one frame glyph", "a\xCD" "cdefgh", 3, "\x1b[3;1HX\xE2\x95\x90X"},
    };
    // The same with and without knowing that no move is shorter than xterm's "ESC [ 1 G".
    for (const Case& c : cases) {
        for (const int fewest : {0, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", fewest move bytes " + std::to_string(fewest));
            TerminalStrings strings = Xterm();
            strings.fewestMoveBytes = fewest;
            ScreenWriter writer(strings, ColourMode::sixteen);
            CellScreen screen = ShownScreen(writer);
            screen.MoveCursor(1, 3);
            screen.WriteText(c.row);
            writer.Update(screen);
            writer.MoveTo(0, 0);
            screen.MoveCursor(1, 3);
            screen.WriteChar('X');
            screen.MoveCursor(c.changedColumn, 3);
            screen.WriteChar('X');
            EXPECT_EQ(writer.Update(screen), c.bytes);
        }
    }
}

// Some terminals draw the cursor in its cell's foreground: a blank under the visible cursor is
// written in its own pen, and the blanks after it again in the pen in force.
TEST(ScreenWriterTest, TheBlankUnderTheCursorKeepsItsOwnForeground) {
    ScreenWriter writer(Xterm(), ColourMode::sixteen);
    CellScreen screen = ShownScreen(writer);
    screen.MoveCursor(1, 3);
    screen.WriteText(std::string(80, 'x'));
    writer.Update(screen);
    screen.MoveCursor(1, 3);
    screen.currentAttribute = 0x07;
    screen.ClearToLineEnd();
    screen.currentAttribute = 0x0F;
    screen.WriteText("ok");
    screen.SetCursorShape(6, 7);  // shown, on column 3 of row 3
    EXPECT_EQ(writer.Update(screen), "\x1b[3;1H\x1b[97mok\x1b[37m \x1b[K\x1b[3G");
}

}  // namespace
