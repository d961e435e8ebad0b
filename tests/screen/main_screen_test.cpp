// The main screen: title line, frame, the four value fields and the clock, row by row.
#include "screen/main_screen.h"

#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace {

using namespace screen_testing;
using platform::CellScreen;

// DrawMainScreen paints the title line, the empty window and the frame, and ShowArticleInfo then
// fills rows 21 and 23 with the selected entry and the clock. This test spells out all 25 rows
// with their attributes; most later tests use the shorter ExpectFieldRow and ExpectTitleRow and
// vary one value at a time.
TEST_F(ScreenTest, MainScreenWithDefaultColours) {
    screen::DrawMainScreen(r);
    screen::ShowArticleInfo(r);

    ExpectRow(screen(), 1, Overlay(std::string(80, ' '), 1, "Lumora nummer 3"), Spans({{1, 0x4F}}));
    for (int row = 2; row <= 19; ++row) ExpectRow(screen(), row, std::string(80, ' '), Spans({{1, 7}}));
    ExpectRow(screen(), 20, frameTop, Spans({{1, 7}, {2, 1}, {36, 12}, {46, 1}, {79, 7}}));
    // Each value has the info colour for its own length only: "Anna Berg" fills columns 4 to 12
    // and the frame colour returns at 13. The number is three cells wide with its leading blanks,
    // so 45 to 47 are all in the info colour.
    ExpectRow(screen(), 21,
              " ║ Anna Berg                             ║    1  ║    Text    ║   09:05:03   ║  "_cp437,
              Spans({{1, 7}, {2, 1}, {4, 14}, {13, 1}, {45, 14}, {48, 1}, {55, 14}, {59, 1}, {67, 14}, {75, 1},
                     {79, 7}}));
    ExpectRow(screen(), 22, frameDivider, Spans({{1, 7}, {2, 1}, {79, 7}}));
    ExpectRow(screen(), 23, " ║ Ledaren                                                                   ║  "_cp437,
              Spans({{1, 7}, {2, 1}, {4, 14}, {11, 1}, {79, 7}}));
    ExpectRow(screen(), 24, frameBottom, Spans({{1, 7}, {2, 1}, {79, 7}}));
    ExpectRow(screen(), 25, std::string(80, ' '), Spans({{1, 7}}));

    EXPECT_EQ(screen().currentAttribute, 14) << "ShowArticleInfo leaves the attribute at infoColour";
    EXPECT_TRUE(screen().WindowIsWholeScreen());
}

// The panel is five rows high, so top row 19 gives bottom row 23. Row 19 is also where the help
// screen has it.
TEST_F(ScreenTest, FrameOnAnyTopRowEndsInColumn79OfItsBottomRow) {
    const CellScreen before = screen();
    screen::DrawInfoFrame(r, 19);

    for (int row : {1, 18, 24, 25}) EXPECT_EQ(screen().RowText(row), before.RowText(row)) << row;
    ExpectRow(screen(), 19, frameTop, Spans({{1, 7}, {2, 1}, {36, 12}, {46, 1}, {79, 7}}));
    ExpectRow(screen(), 20, frameFields, Spans({{1, 7}, {2, 1}, {79, 7}}));
    ExpectRow(screen(), 23, frameBottom, Spans({{1, 7}, {2, 1}, {79, 7}}));
    // The last border character is in column 78, so the cursor rests one cell beyond it.
    EXPECT_EQ(screen().CursorColumn(), 79);
    EXPECT_EQ(screen().CursorRow(), 23);
}

TEST_F(ScreenTest, AuthorFieldShowsOnlyAuthorsOneToTwenty) {
    // The field starts in column 4, so 37 characters end in column 40, the last cell before its
    // right border at column 42 but one.
    s.authorNames[20] = std::string(37, 'x');
    struct Case {
        std::string_view name;
        std::int16_t author;
        std::string shown;
    } cases[] = {
        {"first author", 1, "Anna Berg"},
        {"name with a code page 437 letter", 2, std::string("Örjan Lind"_cp437)},
        {"author 20 at full length ends in column 40", 20, std::string(37, 'x')},
        {"author 0", 0, ""},
        {"negative", -3, ""},
        {"above 20", 21, ""},
    };
    // The frame is drawn once and the cases follow each other on it. Each value must therefore
    // erase the one before: author 0 comes right after 37 times 'x' and must leave the field
    // blank.
    screen::DrawMainScreen(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's authorCount is 2, yet author 20 is expected to be shown: the limits are
        // the fixed 1 and 20, not the number of authors in the issue.
        s.articleAuthor[1] = c.author;
        screen::ShowArticleInfo(r);
        ExpectFieldRow(screen(), {c.shown, "  1", "Text", 55, "09:05:03"});
    }
}

TEST_F(ScreenTest, KindFieldByKindNumber) {
    struct Case {
        std::string_view name;
        std::int16_t kind;
        std::string shown;
        int column;
    } cases[] = {
        {"marked text", 0, "Text", 55}, {"plain text", 1, "Text", 55}, {"picture", 2, "Bild", 55},
        {"external, one column further left", 3, "Extern", 54}, {"above 3", 4, "", 55}, {"negative", -1, "", 55},
    };
    // The order of the cases matters, as they share one frame. "Extern" begins in column 54, and
    // the empty kind after it must clear that column as well, not just those from 55 on.
    screen::DrawMainScreen(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.articleKind[1] = c.kind;
        screen::ShowArticleInfo(r);
        ExpectFieldRow(screen(), {"Anna Berg", "  1", c.shown, c.column, "09:05:03"});
    }
}

TEST_F(ScreenTest, EntryNumberRightAlignedInColumns45To47) {
    struct Case {
        std::int16_t entry;
        std::string shown;
    } cases[] = {{7, "  7"}, {42, " 42"}, {250, "250"}};
    screen::DrawMainScreen(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The fixture fills entries 1 to 3 only, so each case supplies the title, author and kind
        // of its own entry before selecting it.
        const auto e = static_cast<std::size_t>(c.entry);
        s.currentArticle = c.entry;
        s.articleTitle[e] = "Artikel";
        s.articleAuthor[e] = 1;
        s.articleKind[e] = core::PlainText;
        screen::ShowArticleInfo(r);
        ExpectFieldRow(screen(), {"Anna Berg", c.shown, "Text", 55, "09:05:03"});
        ExpectTitleRow(screen(), "Artikel");
    }
}

TEST_F(ScreenTest, ShorterValuesReplaceLongerOnesCompletely) {
    s.articleCount = 250;
    s.authorNames[20] = std::string(37, 'N');
    // 73 characters from column 4 end in column 76, inside the border at column 78.
    s.articleTitle[250] = std::string(73, 'T');
    s.articleAuthor[250] = 20;
    s.articleKind[250] = core::External;
    screen::DrawMainScreen(r);
    s.currentArticle = 250;
    screen::ShowArticleInfo(r);
    ExpectFieldRow(screen(), {std::string(37, 'N'), "250", "Extern", 54, "09:05:03"});
    ExpectTitleRow(screen(), std::string(73, 'T'));

    // Back to the short values without redrawing the frame, so any 'N', 'T' or digit left over
    // would show up in the two rows.
    s.currentArticle = 1;
    screen::ShowArticleInfo(r);
    ExpectFieldRow(screen(), {"Anna Berg", "  1", "Text", 55, "09:05:03"});
    ExpectTitleRow(screen(), "Ledaren");
}

TEST_F(ScreenTest, SelectingAnotherEntryRewritesOnlyTheValueFields) {
    DrawWholeMainScreen();
    const CellScreen before = screen();
    s.currentArticle = 2;
    screen::ShowArticleInfo(r);

    for (int row = 1; row <= 25; ++row) {
        // The two value rows are left out here and checked in full below.
        if (row == 21 || row == 23) continue;
        EXPECT_EQ(screen().RowText(row), before.RowText(row)) << row;
        EXPECT_EQ(screen().RowAttributes(row), before.RowAttributes(row)) << row;
    }
    ExpectFieldRow(screen(), {std::string("Örjan Lind"_cp437), "  2", "Bild", 55, "09:05:03"});
    ExpectTitleRow(screen(), "Vinterns bästa bilder"_cp437);
}

TEST_F(ScreenTest, TitleLineFillsRowOneAndNeverTouchesRowTwo) {
    struct Case {
        std::string_view name;
        std::string title;
    } cases[] = {
        {"empty title: blanks in the title colour", ""},
        {"short title", "Lumora"},
        {"79 characters", std::string(79, 'a')},
        {"80 characters fill the row", std::string(80, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestReader fresh;
        fresh.state().titleBarColour = 0x4F;
        fresh.state().magazineTitle = c.title;
        auto& sc = fresh.screen();
        // Row 2 is filled with 'z' in an attribute unlike the title's, so that a title running
        // over, or a blank written after the 80th character, would be visible there.
        sc.currentAttribute = 0x1A;
        sc.MoveCursor(1, 2);
        sc.WriteText(std::string(80, 'z'));
        // A copy is needed because sc refers to the live screen and would change along with it.
        const CellScreen before = sc;

        screen::DrawTitleLine(fresh.reader);

        ExpectRow(sc, 1, Overlay(std::string(80, ' '), 1, c.title), Spans({{1, 0x4F}}));
        EXPECT_EQ(sc.RowText(2), before.RowText(2));
        EXPECT_EQ(sc.RowAttributes(2), before.RowAttributes(2));
    }
}

TEST_F(ScreenTest, ClockShowsTwoDigitFieldsAndLeavesTheTextColour) {
    struct Case {
        std::string_view name;
        int hour, minute, second, hundredths;
        std::string shown;
    } cases[] = {
        {"morning", 9, 5, 3, 47, "09:05:03"},
        {"midnight", 0, 0, 0, 0, "00:00:00"},
        {"last second of the day", 23, 59, 59, 99, "23:59:59"},
    };
    screen::DrawMainScreen(r);
    screen::ShowArticleInfo(r);
    // Of 0x0130 the attribute keeps 0x30. The clock itself must still appear in the info colour
    // 14, and the text colour is set only after it has been drawn.
    s.textColour = 0x0130;  // only the low byte is an attribute
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.clock.Set(c.hour, c.minute, c.second, c.hundredths);
        screen::ShowClock(r);
        ExpectFieldRow(screen(), {"Anna Berg", "  1", "Text", 55, c.shown});
        EXPECT_EQ(s.clockHour, c.hour);
        EXPECT_EQ(s.clockMinute, c.minute);
        EXPECT_EQ(s.clockSecond, c.second);
        EXPECT_EQ(s.clockHundredths, c.hundredths);
        EXPECT_EQ(s.shownSecond, c.second);
        EXPECT_EQ(screen().currentAttribute, 0x30);
        // The eight characters of the clock fill columns 67 to 74, which leaves the cursor in
        // column 75.
        EXPECT_EQ(screen().CursorColumn(), 75);
        EXPECT_EQ(screen().CursorRow(), 21);
    }
}

// A longer number keeps its first two digits, not its last: 123 gives "12".
TEST(TwoDigits, PadsBelowTenAndCutsToTwo) {
    struct Case {
        std::int16_t value;
        std::string text;
    } cases[] = {{0, "00"}, {5, "05"}, {10, "10"}, {59, "59"}, {123, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(screen::TwoDigits(c.value), c.text);
    }
}

}  // namespace
