// Paging and line scrolling: which lines the text window shows, lineCursor, and the colour in force.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "issue/article_file.h"
#include "support/fakes.h"
#include "viewer/colour_markup.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"
#include "viewer_test_support.h"

namespace {

using testing_support::TestReader;
using testing_support::TrimmedRow;
using viewer_testing::AttributeRuns;
using viewer_testing::LoadAsArticle;
using viewer_testing::NumberedLines;

enum class Key { Down, Up, Home, End, PageDown, PageUp };

// Runs the operation the main loop runs for a paging key. The tests press a key only where its
// guard lets it through; a step whose guard fails is a fault of the test itself.
void Press(core::Reader& r, Key key) {
    const auto& s = r.state;
    switch (key) {
    case Key::Down:
        ASSERT_LT(s.lineCursor, s.lineCount);
        viewer::ScrollDownOneLine(r);
        break;
    case Key::Up:
        ASSERT_GT(s.lineCursor, 18);
        viewer::ScrollUpOneLine(r);
        break;
    case Key::Home:
        ASSERT_GT(s.lineCursor, 18);
        viewer::ShowFirstPage(r);
        break;
    case Key::End:
        ASSERT_LT(s.lineCursor, s.lineCount);
        viewer::SeekLastPage(r);
        viewer::ShowPage(r);
        break;
    case Key::PageDown:
        ASSERT_LT(s.lineCursor, s.lineCount);
        if (s.lineCount - s.lineCursor <= 18) viewer::SeekLastPage(r);
        viewer::ShowPage(r);
        break;
    case Key::PageUp:
        ASSERT_NE(s.lineCursor, 18);
        if (s.lineCursor > 36) {
            viewer::ShowPreviousPage(r);
        } else {
            viewer::ShowFirstPage(r);
        }
        break;
    }
}

void PressAll(core::Reader& r, const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i + 1));
        Press(r, keys[i]);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

std::vector<Key> Repeat(Key key, int times) { return std::vector<Key>(static_cast<std::size_t>(times), key); }

std::vector<Key> Then(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first page, as opening the article draws it.
void Open(core::Reader& r) {
    r.state.lineCursor = 0;
    viewer::ShowPage(r);
}

std::vector<std::string> WindowRows(const platform::CellScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 2; row <= 19; ++row) rows.push_back(TrimmedRow(screen, row));
    return rows;
}

// "Rad first" to "Rad last" on rows 1 to n of the window, blank rows below.
std::vector<std::string> Showing(int first, int last) {
    std::vector<std::string> rows;
    for (int k = first; k <= last; ++k) rows.push_back("Rad " + std::to_string(k));
    rows.resize(18);
    return rows;
}

TEST(PagingTest, KeysMoveTheWindowThroughTheText) {
    struct Case {
        std::string_view name;
        int lines;
        std::vector<Key> keys;
        int first, last;  // lines shown
    };
    using enum Key;
    const Case cases[] = {
        {"shorter than the window", 10, {}, 1, 10},
        {"shorter: PageUp redraws the same page", 10, {PageUp}, 1, 10},
        {"exactly 18 lines", 18, {}, 1, 18},
        {"19: Down", 19, {Down}, 2, 19},
        {"19: Down, Up", 19, {Down, Up}, 1, 18},
        {"19: End", 19, {End}, 2, 19},
        {"19: PageDown", 19, {PageDown}, 2, 19},
        {"19: End, Home", 19, {End, Home}, 1, 18},
        {"19: End, PageUp", 19, {End, PageUp}, 1, 18},
        {"500: End", 500, {End}, 483, 500},
        {"500: PageDown moves by 18", 500, {PageDown}, 19, 36},
        {"500: PageDown while more than 18 lie below", 500, Repeat(PageDown, 26), 469, 486},
        {"500: then PageDown jumps to the last page", 500, Repeat(PageDown, 27), 483, 500},
        {"PageDown with 10 lines left", 28, {PageDown}, 11, 28},
        {"PageUp from 19 goes to the first page", 60, {Down, PageUp}, 1, 18},
        {"PageUp from 36 goes to the first page", 60, {PageDown, PageUp}, 1, 18},
        {"PageUp from 37 moves back by 18", 60, Then(Repeat(Down, 19), {PageUp}), 2, 19},
        {"PageUp from the end", 60, {End, PageUp}, 25, 42},
        {"Up from the page ending at 19", 60, {Down, Up}, 1, 18},
        {"Up from the end", 500, {End, Up, Up, Up}, 480, 497},
        {"Down then PageDown", 60, {Down, Down, PageDown}, 21, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        LoadAsArticle(t.reader, NumberedLines(c.lines), core::MarkedText);
        Open(t.reader);
        PressAll(t.reader, c.keys);
        if (HasFatalFailure()) return;
        EXPECT_EQ(WindowRows(t.screen()), Showing(c.first, c.last));
        EXPECT_EQ(t.state().lineCursor, c.last);
        EXPECT_TRUE(t.screen().WindowIsWholeScreen());
        EXPECT_EQ(TrimmedRow(t.screen(), 1), "");
        EXPECT_EQ(TrimmedRow(t.screen(), 20), "");
    }
}

// The blank store after a picture (lineCount 1) or a program (lineCount 0) has run, with the
// colour the loading screen left in textColour.
TEST(PagingTest, BlankStoreAfterARun) {
    struct Case {
        std::string_view name;
        std::int16_t lineCount;
        int blankPageCursor;
    };
    const Case cases[] = {{"after a picture", 1, 1}, {"after a program", 0, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        issue::ClearTextLines(t.reader);
        t.state().lineCount = c.lineCount;
        t.state().lineCursor = 24;
        t.state().loadedArticle = 0;
        t.state().textColour = 30;

        // Up inserts blank rows at the top in 15, six times at most.
        for (int i = 0; i < 6; ++i) Press(t.reader, Key::Up);
        EXPECT_EQ(t.state().lineCursor, 18);
        for (int row = 2; row <= 19; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(TrimmedRow(t.screen(), row), "");
            EXPECT_EQ(t.screen().RowAttributes(row), AttributeRuns({}, row <= 7 ? std::uint8_t{0x0F} : std::uint8_t{0x07}));
        }
        EXPECT_EQ(t.state().textColour, 30);

        // Home and PageUp draw a blank page in the colour left behind.
        t.state().lineCursor = 24;
        Press(t.reader, Key::PageUp);
        EXPECT_EQ(t.state().lineCursor, c.blankPageCursor);
        const int paintedRows = c.lineCount == 0 ? 18 : 1;
        for (int row = 2; row <= 19; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(t.screen().RowAttributes(row), row - 1 <= paintedRows ? AttributeRuns({{79, 0x1E}}) : AttributeRuns({}));
        }
    }
}

// A MarkedText article of 60 lines: line 5 turns yellow (12) after "Rad 5 ", line 20 turns
// white on blue (30) after "Rad 20 ". Every other line is plain.
class MarkedPagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto lines = NumberedLines(60);
        lines[4] = "Rad 5 ^012gul";
        lines[19] = "Rad 20 ^030bl\x86";
        LoadAsArticle(t.reader, lines, core::MarkedText);
        Open(t.reader);
    }
    int RowOf(int line) const { return line - (t.reader.state.lineCursor - 17) + 2; }
    TestReader t;
};

TEST_F(MarkedPagingTest, EachLineStartsInTheColourAtTheEndOfTheLineAbove) {
    struct Case {
        std::string_view name;
        std::vector<Key> keys;
        int line;
        std::uint8_t startAttribute;  // column 1
        std::uint8_t endAttribute;    // column 75, the last one a line with a code writes
    };
    using enum Key;
    const Case cases[] = {
        {"first page: line 1", {}, 1, 0x0F, 0x0F},
        {"first page: line 5 changes mid-line", {}, 5, 0x0F, 0x0C},
        {"first page: line 6 carries on", {}, 6, 0x0C, 0x0C},
        {"Down brings line 19", {Down}, 19, 0x0C, 0x0C},
        {"Down brings line 20", {Down, Down}, 20, 0x0C, 0x1E},
        {"Down brings line 21", {Down, Down, Down}, 21, 0x1E, 0x1E},
        {"PageDown: top line 19", {PageDown}, 19, 0x0C, 0x0C},
        {"PageDown: line 20", {PageDown}, 20, 0x0C, 0x1E},
        {"PageDown twice: top line 37", {PageDown, PageDown}, 37, 0x1E, 0x1E},
        {"PageUp back to line 19", {PageDown, PageDown, PageUp}, 19, 0x0C, 0x0C},
        {"End: top line 43", {End}, 43, 0x1E, 0x1E},
        {"Home from the end: line 1 in 15 again", {End, Home}, 1, 0x0F, 0x0F},
        {"Up brings line 20", {PageDown, Down, Down, Up}, 20, 0x0C, 0x1E},
        {"Up brings line 6", Then(Repeat(Down, 6), {Up}), 6, 0x0C, 0x0C},
        {"Up brings line 5", Then(Repeat(Down, 5), {Up}), 5, 0x0F, 0x0C},
        {"Up brings line 1", {Down, Up}, 1, 0x0F, 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PressAll(t.reader, c.keys);
        if (HasFatalFailure()) return;
        const int row = RowOf(c.line);
        ASSERT_EQ(TrimmedRow(t.screen(), row).substr(0, 4 + std::to_string(c.line).size()),
                  "Rad " + std::to_string(c.line));
        EXPECT_EQ(t.screen().AttributeAt(1, row), c.startAttribute);
        EXPECT_EQ(t.screen().AttributeAt(75, row), c.endAttribute);
    }
}

TEST_F(MarkedPagingTest, OneLineScrollsMoveTheOtherRows) {
    // Mark column 80 of every window row: a scroll carries the marks along, a repaint would not.
    auto mark = [&] {
        for (int row = 2; row <= 19; ++row) t.screen().Bytes()[static_cast<std::size_t>(((row - 1) * 80 + 79) * 2 + 1)] = static_cast<std::uint8_t>(0x80 + row);
    };
    auto rowBytes = [&](int row) {
        const auto& b = t.screen().Bytes();
        return std::string(b.begin() + (row - 1) * 160, b.begin() + row * 160);
    };
    mark();
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(rowBytes(row));
    Press(t.reader, Key::Down);
    for (int row = 2; row <= 18; ++row) EXPECT_EQ(rowBytes(row), before[static_cast<std::size_t>(row)]) << row;
    EXPECT_EQ(rowBytes(1), before[0]);
    EXPECT_EQ(rowBytes(20), before[19]);

    mark();
    before.clear();
    for (int row = 1; row <= 25; ++row) before.push_back(rowBytes(row));
    Press(t.reader, Key::Up);
    for (int row = 3; row <= 19; ++row) EXPECT_EQ(rowBytes(row), before[static_cast<std::size_t>(row - 2)]) << row;
    EXPECT_EQ(rowBytes(1), before[0]);
    EXPECT_EQ(rowBytes(20), before[19]);
}

TEST_F(MarkedPagingTest, UpKeepsTextColourForTheBlankRowOfTheNextDown) {
    // Lines 6 to 23 are shown; the colour at the end of line 23 is 30.
    PressAll(t.reader, Repeat(Key::Down, 5));
    EXPECT_EQ(t.state().textColour, 30);
    // Line 5 comes in at the top and applies its 12, but textColour goes back to 30.
    Press(t.reader, Key::Up);
    EXPECT_EQ(t.state().textColour, 30);
    EXPECT_EQ(t.screen().AttributeAt(80, 2), 0x0F);  // the inserted row: the colour found above line 5
    // Down opens its bottom row in 30: column 80, which no line reaches, shows it.
    Press(t.reader, Key::Down);
    EXPECT_EQ(TrimmedRow(t.screen(), 19), "Rad 23");
    EXPECT_EQ(t.screen().RowAttributes(19), AttributeRuns({}, 0x1E));
}

TEST(PagingTest, PlainTextDrawsCodesAsTextInWhite) {
    TestReader t;
    LoadAsArticle(t.reader, {"^014Rad 1", "Rad 2", "^031Rad 3"}, core::PlainText);
    Open(t.reader);
    EXPECT_EQ(WindowRows(t.screen()), (std::vector<std::string>{"^014Rad 1", "Rad 2", "^031Rad 3", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(t.screen().RowAttributes(row), AttributeRuns({{79, 0x0F}})) << row;
    EXPECT_EQ(t.state().textColour, 15);
    EXPECT_EQ(t.state().lineCursor, 3);
}

TEST(PagingTest, EmptyArticleShowsOneBlankRow) {
    TestReader t;
    t.files.files["TOM.TXT"] = "";
    t.state().articleFileName = "TOM.TXT";
    issue::LoadTextFile(t.reader);
    t.state().articleCount = 1;
    t.state().articleKind[1] = core::MarkedText;
    t.state().loadedArticle = 1;
    t.state().textColour = 15;
    viewer::ShowPage(t.reader);
    EXPECT_EQ(t.state().lineCount, 1);
    EXPECT_EQ(t.state().lineCursor, 1);
    EXPECT_EQ(t.screen().RowAttributes(2), AttributeRuns({{79, 0x0F}}));
    for (int row = 3; row <= 19; ++row) EXPECT_EQ(t.screen().RowAttributes(row), AttributeRuns({})) << row;
}

}  // namespace
