// Tests of ANSI art drawn into rows of cells.
#include "issue/ansi_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using issue::AnsiArtInterpreter;
using issue::ArtOptions;
using issue::ArtRow;

// Feeds byte strings to AnsiArtInterpreter and compares the rows it draws with expected text and
// attributes. The table tests share one path: Draw runs the bytes through an interpreter, and
// Expect turns the rows into strings with Text and Attributes, as far as the expected strings
// reach. Tests that also need Finished, Unknown or RowsCut keep the interpreter themselves. The
// last two tests call the free functions that judge a file by its name, its SAUCE record or its
// bytes.
const std::string esc = "\x1B[";

// The first `n` characters of `row`, NUL shown as a blank.
std::string Text(const ArtRow& row, std::size_t n) {
    std::string out;
    // A NUL cell and a blank cell come out alike, so the expected texts cannot tell them apart.
    for (std::size_t k = 0; k < n; ++k) out += row[k].character == 0 ? ' ' : static_cast<char>(row[k].character);
    return out;
}

// The attributes of the first `n` cells of `row` as hex digits, a blank between cells.
std::string Attributes(const ArtRow& row, std::size_t n) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) out += ' ';
        // The background is the high digit and the foreground the low one: 33;44 gives 16,
        // background 1 and foreground 6.
        out += hex[row[k].attribute >> 4];
        out += hex[row[k].attribute & 15];
    }
    return out;
}

// Each call starts a new interpreter, so colours and cursor position cannot carry over from one
// case to the next.
std::vector<ArtRow> Draw(const std::string& bytes, ArtOptions options = {}) {
    AnsiArtInterpreter art(options);
    art.Feed(bytes);
    return art.Rows();
}

// The number of strings in `text` is the exact number of rows expected, and the length of each is
// how many columns are compared; "" asks only that the row exists.
struct Case {
    std::string_view name;
    std::string bytes;
    std::vector<std::string> text;        // the first columns of each row
    std::vector<std::string> attributes;  // of the same cells, where it matters
};

void Expect(const Case& c, const std::vector<ArtRow>& rows) {
    SCOPED_TRACE(c.name);
    // The loop indexes c.text by row, so a differing count must stop here. The assertion leaves
    // only this function, and the caller goes on with its next case.
    ASSERT_EQ(rows.size(), c.text.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(Text(rows[r], c.text[r].size()), c.text[r]) << "row " << r + 1;
        if (r < c.attributes.size()) {
            // n cells make 2n digits and n - 1 blanks, 3n - 1 characters, so "0C 04 0F" with its 8
            // gives (8 + 1) / 3 = 3 cells.
            EXPECT_EQ(Attributes(rows[r], (c.attributes[r].size() + 1) / 3), c.attributes[r]) << "row " << r + 1;
        }
    }
}

// The PC numbers red 4 and blue 1 where ANSI has 1 and 4, so 31 gives 4 and 34 gives 1. Bold adds
// 8 to the foreground after any swap: 1;7 turns 07 into 70 and then 78. Blink adds 8 to the
// background digit, so 5;41 gives C7. Reverse and concealed change only what is shown; 27 and 28
// bring the set colours back.
TEST(AnsiArt, ColoursAsThePcShowsThem) {
    const Case cases[] = {
        {"foreground and background", esc + "33;44mA" + esc + "0mB", {"AB"}, {"16 07"}},
        {"bold is the bright foreground", esc + "1;31mA" + esc + "22mB" + esc + "1;37mC", {"ABC"}, {"0C 04 0F"}},
        {"several codes in one", esc + "0;1;32;41mA", {"A"}, {"4A"}},
        {"blink sets bit 7", esc + "5;41mA" + esc + "25mB", {"AB"}, {"C7 47"}},
        {"reverse swaps the colours", esc + "34;43m" + esc + "7mA" + esc + "27mB", {"AB"}, {"16 61"}},
        {"reverse keeps bold on the foreground", esc + "1;7mA", {"A"}, {"78"}},
        {"concealed shows the background", esc + "1;33;44;8mA" + esc + "28mB", {"AB"}, {"11 1E"}},
        {"an empty list resets", esc + "1;31;44mA" + esc + "mB", {"AB"}, {"1C 07"}},
        {"39 and 49 are the defaults", esc + "31;44mA" + esc + "39mB" + esc + "49mC", {"ABC"}, {"14 17 07"}},
        {"colours stay across line ends", esc + "32mA\r\nB", {"A", "B"}, {"02", "02"}},
    };
    for (const Case& c : cases) Expect(c, Draw(c.bytes));
}

// A full row moves the cursor to the next row at once. That is why a CR LF after 80 characters
// leaves a blank row, and why one step up lands on the full row's first column. LF also returns to
// column 1, as the Y after "X\n" shows. Moves stop at the edges: from column 79, 9C reaches column
// 80, where X is drawn before Y wraps. In ";4H" the absent row counts as 1.
TEST(AnsiArt, CursorMovesAndLineEnds) {
    const Case cases[] = {
        {"cursor forward", "A" + esc + "3CB", {"A   B"}, {}},
        {"forward stops at the last column",
         std::string(78, '.') + esc + "9CX" + "Y",
         {std::string(78, '.') + " X", "Y"},
         {}},
        {"back, and not past column 1", "ABC" + esc + "2DX" + esc + "9DY", {"YXC"}, {}},
        {"a move of 0 is a move of 1", "ABC" + esc + "0DX", {"ABX"}, {}},
        {"up, and not past the top", "A\r\n\r\nB" + esc + "1AC" + esc + "9AD", {"A D", " C", "B"}, {}},
        {"down", "A" + esc + "2BB", {"A", " ", " B"}, {}},
        {"H and f place the cursor", "AAAA\r\nBBBB" + esc + "HX" + esc + "2;3fY" + esc + ";4HZ", {"XAAZ", "BBYB"}, {}},
        {"save and restore", "AB" + esc + "s\r\nCD" + esc + "uE", {"ABE", "CD"}, {}},
        {"CR goes back, LF starts the next row", "ABC\rX\nY", {"XBC", "Y"}, {}},
        {"80 columns wrap without a line end", std::string(80, 'x') + "Y", {std::string(80, 'x'), "Y"}, {}},
        {"80 columns and CR LF leave a blank row", std::string(80, 'x') + "\r\nY", {std::string(80, 'x'), "", "Y"}, {}},
        {"up from the row a full line wrapped to", std::string(80, 'x') + esc + "AQ", {"Qxx"}, {}},
        {"TAB writes blanks to the next multiple of 8", esc + "44mA\tB", {"A       B"}, {"17 17 17 17 17 17 17 17 17"}},
        {"a final line end adds no row", "A\r\n", {"A"}, {}},
        {"nothing at all is one blank row", "", {""}, {}},
    };
    for (const Case& c : cases) Expect(c, Draw(c.bytes));
}

// After six letters the cursor is in column 7, and 3D puts it on column 4. K blanks columns 4 to 6
// with attribute 17, while 1K includes the cursor's own cell and so blanks four. 2K leaves the
// cursor where it was, hence X in column 4. 2J and J also take away the rows below, so fewer rows
// are expected than were drawn.
TEST(AnsiArt, Erases) {
    const Case cases[] = {
        {"K from the cursor on, in the colour in force",
         "ABCDEF" + esc + "3D" + esc + "44m" + esc + "K",
         {"ABC   "},
         {"07 07 07 17 17 17"}},
        {"1K up to the cursor", "ABCDEF" + esc + "3D" + esc + "1K", {"    EF"}, {}},
        {"2K the whole row", "ABCDEF" + esc + "3D" + esc + "2KX", {"   X  "}, {}},
        {"2J clears the work and homes the cursor", "AAAA\r\nBBBB\r\n" + esc + "2JX", {"X   "}, {}},
        {"J clears from the cursor to the end",
         "AAAA\r\nBBBB\r\nCCCC" + esc + "2;3H" + esc + "J",
         {"AAAA", "BB  "},
         {}},
        {"1J clears from the top to the cursor", "AAAA\r\nBBBB" + esc + "2;2H" + esc + "1J", {"    ", "  BB"}, {}},
    };
    for (const Case& c : cases) Expect(c, Draw(c.bytes));
}

TEST(AnsiArt, EveryOtherByteIsAGlyph) {
    // Code page 437 art uses the control range and 0x80-0x9F as pictures and letters: ☺ ♥ ◘ •,
    // Ç ü ¢ ƒ.
    const std::string glyphs = "\x01\x03\x07\x08\x0E\x1F\x7F\x80\x81\x9B\x9F\xDB\xFF";
    // TAB, LF, CR, Ctrl-Z and ESC are absent from the list because they act as controls. The reset
    // at the end draws nothing.
    const auto rows = Draw(glyphs + esc + "0m");
    ASSERT_EQ(rows.size(), 1u);
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        // Without the cast, a signed char would make 0xFF compare as -1.
        EXPECT_EQ(rows[0][k].character, static_cast<std::uint8_t>(glyphs[k])) << "cell " << k + 1;
        EXPECT_EQ(rows[0][k].attribute, 7);
    }
}

TEST(AnsiArt, ACtrlZEndsTheWork) {
    AnsiArtInterpreter art;
    art.Feed(
        "AB\x1A"
        "SAUCE00");
    EXPECT_TRUE(art.Finished());
    // Had drawing gone on after the Ctrl-Z, "SA" would stand in columns 3 and 4.
    EXPECT_EQ(Text(art.Rows()[0], 4), "AB  ");
}

TEST(AnsiArt, UnknownSequencesAreSkippedAndKeptOnceEach) {
    // PabloDraw's 24-bit colour, a device status request, an ESC without "[", aixterm's bright
    // colours (the rest of the list still applies), a sequence broken off by a line end.
    const std::string bytes = "A" + esc + "1;2;3;4tB" + esc + "6nC\x1BXD" + esc + "1;94mE" + esc + "6nF" + esc +
                              "12\r\nG" + esc + "?25lH" + esc + "?7hI";
    // Offsets count every byte from 0: A is 0, the first ESC is 1, and its sequence of 10 bytes
    // ends just before B at 11.
    AnsiArtInterpreter art;
    art.Feed(bytes);
    const auto rows = art.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0], 7), "ABCXDEF");
    EXPECT_EQ(rows[0][5].attribute, 0x0F);  // 1 applied, 94 not
    EXPECT_EQ(Text(rows[1], 3), "GHI");
    struct Seen {
        std::uint64_t offset;
        std::size_t length;
        std::string text;
    };
    // The length includes the ESC, the text does not. The second "[6n" at offset 28 is not listed
    // again, and neither are "[?25l" and "[?7h". A lone ESC has length 1 and empty text, and the X
    // after it is drawn. The broken "[12" stops before the CR, which still ends the row.
    const std::vector<Seen> expected = {
        {1, 10, "[1;2;3;4t"}, {12, 4, "[6n"}, {17, 1, ""}, {20, 7, "[1;94m"}, {33, 4, "[12"}};
    ASSERT_EQ(art.Unknown().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].text);
        EXPECT_EQ(art.Unknown()[k].offset, expected[k].offset);
        EXPECT_EQ(art.Unknown()[k].length, expected[k].length);
        EXPECT_EQ(art.Unknown()[k].text, expected[k].text);
    }
}

TEST(AnsiArt, BytesFedInPiecesDrawTheSame) {
    const std::string bytes = "A" + esc + "1;33;44mB" + esc + "2CC\r\nD" + esc + "3D" + esc + "KE";
    const auto whole = Draw(bytes);
    AnsiArtInterpreter pieces;
    // Single bytes cut every sequence and the CR LF pair across calls, so the interpreter must
    // hold its parsing state between them.
    for (const char c : bytes) pieces.Feed(std::string_view(&c, 1));
    EXPECT_EQ(pieces.Rows(), whole);
}

TEST(AnsiArt, AWiderWorkWrapsAtItsWidthAndKeepsItsFirst80Columns) {
    // The b's fill columns 81 to 160 of the first row, so c starts the second. At the default
    // width they would take a row of their own and c would be on the third.
    const auto rows = Draw(std::string(80, 'a') + std::string(80, 'b') + "c", {.columns = 160});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0], 80), std::string(80, 'a'));
    EXPECT_EQ(Text(rows[1], 1), "c");
}

TEST(AnsiArt, RowsBelowTheLastKeptAreDropped) {
    AnsiArtInterpreter art({.maxRows = 3});
    // 4 and X both fall below row 3. They must vanish without overwriting the 3, and the cursor
    // must still find its way home to draw Y over the 1.
    art.Feed("1\r\n2\r\n3\r\n4" + esc + "999BX" + esc + "HY");
    const auto rows = art.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Text(rows[0], 1), "Y");
    EXPECT_EQ(Text(rows[2], 1), "3");
    EXPECT_TRUE(art.RowsCut());
}

TEST(AnsiArt, WhatCountsAsArt) {
    struct Rule {
        std::string_view name;
        bool hasSauce, sauceSaysAnsi, loadingScreen;
        bool art;
    };
    // A SAUCE record outranks the name: SOL.TXT is art when its record says so, and SOL.ANS is not
    // when its record says otherwise. Without a record, the ending .ANS decides in any letter
    // case, and "ANS" without the dot is not enough.
    const Rule rules[] = {
        {"SOL.ANS", false, false, false, true},       {"sol.ans", false, false, false, true},
        {"BILD\\SOL.AnS", false, false, false, true}, {"SOL.TXT", false, false, false, false},
        {"SOL.ANSI", false, false, false, false},     {"ANS", false, false, false, false},
        {"SOL.TXT", true, true, false, true},         {"SOL.ANS", true, false, false, false},
        {"LOADING.NOW", true, true, true, true},      {"LOADING.NOW", false, false, true, false},
        {"LOADING.NOW", true, false, true, false},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(std::string(r.name) + (r.hasSauce ? " with SAUCE" : ""));
        EXPECT_EQ(issue::IsAnsiArt(r.name, r.hasSauce, r.sauceSaysAnsi, r.loadingScreen), r.art);
    }
}

TEST(AnsiArt, FindsTheFirstSequence) {
    // A start value of 99 shows that the 2 expected below was written by the call.
    std::size_t first = 99;
    // The literal is split because B is a hex digit and would be read as part of \x1B. Neither ESC
    // is followed by "[", the last one having nothing after it.
    EXPECT_FALSE(
        issue::HoldsAnsiSequence("A\x1B"
                                 "B\x1B",
                                 first));
    EXPECT_TRUE(issue::HoldsAnsiSequence("A\x1B\x1B[0m", first));
    // The ESC at 1 is followed by another ESC, so the sequence starts at 2.
    EXPECT_EQ(first, 2u);
}

}  // namespace
