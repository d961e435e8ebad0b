// Colour codes: how one line is drawn, which code the backward scan finds, when codes apply.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes.h"
#include "viewer/colour_markup.h"
#include "viewer_test_support.h"

namespace {

using testing_support::TestReader;
using viewer_testing::AttributeRuns;
using viewer_testing::StoreLines;

// Row 1 of the screen is filled with '#' in attribute 0x70 before a line is drawn on it, so the
// columns a line does not write stay visible. The working line is filled with carets, so a
// stale working copy would show up as codes.
class RenderLineTest : public ::testing::Test {
protected:
    // Also called by hand before each case of a table, since all cases of one test share the same
    // reader and screen.
    void SetUp() override {
        auto& bytes = t.screen().Bytes();
        for (int c = 0; c < 80; ++c) {
            bytes[static_cast<std::size_t>(c * 2)] = '#';
            bytes[static_cast<std::size_t>(c * 2 + 1)] = 0x70;
        }
        t.screen().MoveCursor(1, 1);
        t.screen().currentAttribute = 15;
        t.state().textColour = 15;
        t.state().lineBuffer.assign(80, '^');
    }
    TestReader t;
};

// Each pair in `runs` is a number of columns and their attribute, from left to right; the numbers
// add up to `written`. Columns beyond that must still show the fill of '#' in 0x70.
struct RenderCase {
    std::string_view name;
    std::string line;
    bool applyCodes;
    std::string shown;  // characters of the written columns, blanks after them implied
    int written;        // columns written from column 1
    std::vector<std::pair<int, std::uint8_t>> runs;  // attributes of the written columns
    int textColour;     // afterwards
};

// Positions 1 to 79 of the line are drawn, and a code uses up four of them, so one early code
// leaves 75 columns. The character after a code is drawn unchecked, even past position 79. With a
// code at 76 to 79, position 80 lands in column 76; with one at 77 to 80, a blank from past the
// line lands in column 77. Missing digits count 0, so "^01" at the line end is 010, that is 10.
// The attribute is the number modulo 256, while textColour keeps it whole: 999 draws as 231.
TEST_F(RenderLineTest, RowsShowTheLineLessItsCodes) {
    const std::string a75(75, 'a');
    const RenderCase cases[] = {
        {"code at the line start", "^014Gul text", true, "Gul text", 75, {{75, 0x0E}}, 14},
        {"code in mid-line", "ab ^030cd", true, "ab cd", 75, {{3, 0x0F}, {72, 0x1E}}, 30},
        {"character after a code never starts one", "^014^012abc", true, "^012abc", 75, {{75, 0x0E}}, 14},
        {"non-digits count 0", "ab^xyzcd", true, "abcd", 75, {{2, 0x0F}, {73, 0x00}}, 0},
        {"each non-digit counts 0 alone", "ab^x4 cd", true, "abcd", 75, {{2, 0x0F}, {73, 0x28}}, 40},
        {"code cut off by the line end", "ab^01", true, "ab", 75, {{2, 0x0F}, {73, 0x0A}}, 10},
        {"256 wraps to 0", "^256x", true, "x", 75, {{75, 0x00}}, 256},
        {"999 wraps to 231", "^999x", true, "x", 75, {{75, 0xE7}}, 999},
        {"caret at position 80 is not shown", std::string(79, 'a') + "^", true, std::string(79, 'a'), 79,
         {{79, 0x0F}}, 15},
        {"code at 76 shows position 80", a75 + "^012Z", true, a75 + "Z", 76, {{75, 0x0F}, {1, 0x0C}}, 12},
        {"code at 76 on a shorter line shows a blank", a75 + "^012", true, a75, 76, {{75, 0x0F}, {1, 0x0C}}, 12},
        {"code at 77", a75 + "a^123", true, a75 + "a", 77, {{76, 0x0F}, {1, 0x7B}}, 123},
        {"code at 78, third digit past 80", a75 + "aa^12", true, a75 + "aa", 78, {{77, 0x0F}, {1, 0x78}}, 120},
        {"code at 79, two digits past 80", a75 + "aaa^1", true, a75 + "aaa", 79, {{78, 0x0F}, {1, 0x64}}, 100},
        {"plain text shows carets", "^014abc", false, "^014abc", 79, {{79, 0x0F}}, 15},
        {"empty line paints 79 blanks", "", true, "", 79, {{79, 0x0F}}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the '#' fill, the colour and the carets would be those the previous case
        // left.
        SetUp();
        StoreLines(t.reader, {c.line});
        viewer::RenderLine(t.reader, 1, c.applyCodes);
        std::string text = c.shown;
        // Two steps: blanks up to the last written column, then '#' for the columns the line must
        // not touch.
        text.resize(static_cast<std::size_t>(c.written), ' ');
        text.resize(80, '#');
        EXPECT_EQ(t.screen().RowText(1), text);
        EXPECT_EQ(t.screen().RowAttributes(1), AttributeRuns(c.runs, 0x70));
        EXPECT_EQ(t.state().textColour, c.textColour);
        EXPECT_EQ(t.screen().CursorRow(), 1);  // never moves to the next row
    }
}

// The literals are split because 'b' and 'c' are hex digits and would otherwise be read as part of
// the escape before them.
TEST_F(RenderLineTest, CharactersReachWriteCharUnchanged) {
    StoreLines(t.reader, {"a\x07" "b\x01" "c"});
    viewer::RenderLine(t.reader, 1, true);
    // The bell sounds and takes no column; 0x01 shows its glyph.
    EXPECT_EQ(t.screen().BellCount(), 1u);
    // Five characters of the line fill four columns, as the bell takes none. The 79 positions
    // therefore give 78 columns: four characters and 74 blanks, with two fill columns left.
    EXPECT_EQ(t.screen().RowText(1), "ab\u263A" "c" + std::string(74, ' ') + "##");
}

// When no code is found, textColour keeps its 77 but the attribute still becomes 0x0F.
struct ScanCase {
    std::string_view name;
    std::vector<std::string> lines;
    int startLine;
    int textColour;          // afterwards; 77 when kept
    std::uint8_t attribute;  // currentAttribute afterwards
};

TEST(FindColourInForceTest, TakesTheRightmostCaretOfTheNearestLine) {
    const ScanCase cases[] = {
        {"nearest line above", {"^014a", "b", "c"}, 3, 14, 0x0E},
        {"rightmost caret of the line", {"^010 ^020 x"}, 1, 20, 0x14},
        {"nearer line wins", {"^011", "x ^012 y ^013", "none"}, 3, 13, 0x0D},
        {"a caret shown after a code counts", {"^014^012abc"}, 1, 12, 0x0C},
        {"caret at position 80", {std::string(79, 'a') + "^"}, 1, 0, 0x00},
        {"digits past the line count 0", {"abc^1"}, 1, 100, 0x64},
        {"digits past 80 count 0", {std::string(77, 'a') + "^12"}, 1, 120, 0x78},
        {"non-digits count 0", {"x^abc"}, 1, 0, 0x00},
        {"high value wraps", {"^300"}, 1, 300, 44},
        {"line 0 scans nothing", {"^014"}, 0, 77, 0x0F},
        {"no caret at all", {"a", "b"}, 2, 77, 0x0F},
        {"lines below the start are not scanned", {"a", "^014"}, 1, 77, 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        StoreLines(t.reader, c.lines);
        t.state().textColour = 77;
        // A value no case expects, so the attribute must have been set even where textColour is
        // kept.
        t.screen().currentAttribute = 0x42;
        t.state().lineBuffer.assign(80, '^');
        viewer::FindColourInForce(t.reader, c.startLine);
        EXPECT_EQ(t.state().textColour, c.textColour);
        EXPECT_EQ(t.screen().currentAttribute, c.attribute);
    }
}

// The answer depends on the kind of the loaded entry; the selected one may be of another kind
// without changing it.
TEST(MarkupAppliesTest, FollowsTheLoadedEntryOnly) {
    struct Case {
        std::string_view name;
        std::int16_t loaded;
        std::int16_t current;
        bool want;
    };
    // Entry 1 is MarkedText, 2 PlainText, 3 Picture. Entry 0 does not exist, whatever its slot holds.
    const Case cases[] = {
        {"nothing loaded", 0, 1, false},
        {"MarkedText loaded", 1, 1, true},
        {"MarkedText loaded, a picture selected", 1, 3, true},
        {"PlainText loaded, MarkedText selected", 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        t.state().articleCount = 3;
        // Slot 0 says MarkedText on purpose: looking up the kind without first checking for entry
        // 0 would give true when nothing is loaded.
        t.state().articleKind[0] = core::MarkedText;
        t.state().articleKind[1] = core::MarkedText;
        t.state().articleKind[2] = core::PlainText;
        t.state().articleKind[3] = core::Picture;
        t.state().loadedArticle = c.loaded;
        t.state().currentArticle = c.current;
        EXPECT_EQ(viewer::MarkupApplies(t.reader), c.want);
    }
}

}  // namespace
