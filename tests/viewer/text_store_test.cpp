// The text store: the line rules of LoadTextFile, clearing, and the loading screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "issue/article_file.h"
#include "support/fakes.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"
#include "viewer_test_support.h"

namespace {

using testing_support::CrLfLines;
using testing_support::RunUntilEnd;
using testing_support::TestReader;
using testing_support::TrimmedRow;
using viewer_testing::AttributeRuns;
using viewer_testing::NumberedLines;

// Line numbers are 1-based: slot 0 is skipped, and lineCount bounds the copy, so stale text in
// later slots is not compared.
std::vector<std::string> StoredLines(const core::State& s) {
    return {s.textLines.begin() + 1, s.textLines.begin() + 1 + s.lineCount};
}

TEST(LoadTextFileTest, LineRules) {
    struct Case {
        std::string_view name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string long85 = std::string(80, 'x') + "abcde";
    // A line holds at most 80 characters and the excess is dropped, not wrapped. A bare line feed
    // takes up one of the 80: 50 'y', the feed and 29 'z' fill the line, so 21 'z' are lost.
    // "\x1A" "abc" is split because a hex escape would otherwise swallow a, b and c as further
    // digits.
    const Case cases[] = {
        {"empty file gives one empty line", "", {""}},
        {"no final line end", "abc", {"abc"}},
        {"a final CR LF adds no line", "abc\r\ndef\r\n", {"abc", "def"}},
        {"a final bare CR adds no line", "abc\r", {"abc"}},
        {"an empty line before the end counts", "abc\r\n\r\n", {"abc", ""}},
        {"85 characters keep their first 80", long85 + "\r\nnext\r\n", {std::string(80, 'x'), "next"}},
        {"bare line feeds are characters", "a\nb\nc\r\n", {"a\nb\nc"}},
        {"bare line feeds make one long line", std::string(50, 'y') + "\n" + std::string(50, 'z'),
         {std::string(50, 'y') + "\n" + std::string(29, 'z')}},
        {"a line feed after a line end starts nothing", "a\n\rb", {"a\n", "b"}},
        {"Ctrl-Z ends the file mid-line", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"Ctrl-Z after a line end adds no line", "one\r\n\x1A", {"one"}},
        {"Ctrl-Z first gives one empty line", "\x1A" "abc", {""}},
        {"bytes kept as they are", "\x84\x94\t^014\x01", {"\x84\x94\t^014\x01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        t.files.files["ART.TXT"] = c.bytes;
        t.state().articleFileName = "ART.TXT";
        // A nonzero start, so that the check for 0 below shows the load itself rewinds the cursor.
        t.state().lineCursor = 7;
        issue::LoadTextFile(t.reader);
        EXPECT_EQ(StoredLines(t.state()), c.lines);
        EXPECT_EQ(t.state().lineCursor, 0);
        // The handle must be closed on each way out, including the cases where Ctrl-Z ends the
        // text before the file does.
        EXPECT_EQ(t.files.OpenHandles(), 0u);
    }
}

TEST(LoadTextFileTest, KeepsTheFirst500LinesOfALongerFile) {
    TestReader t;
    t.files.files["LANG.TXT"] = CrLfLines(NumberedLines(600));
    t.state().articleFileName = "LANG.TXT";
    t.files.readChunk = 1000;  // lines cross the reads' boundaries
    issue::LoadTextFile(t.reader);
    // The surplus 100 lines are dropped without an error stop.
    EXPECT_EQ(t.state().lineCount, 500);
    EXPECT_EQ(t.state().textLines[1], "Rad 1");
    EXPECT_EQ(t.state().textLines[500], "Rad 500");

    // The last page of what was kept.
    t.state().loadedArticle = 0;
    // Seeking sets the position that ShowPage draws from, so it has to come first. A page is the
    // 18 rows 2 to 19, hence 500 - 18 + 1 = 483 at the top, and drawing leaves the cursor on the
    // last line shown.
    viewer::SeekLastPage(t.reader);
    viewer::ShowPage(t.reader);
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "Rad 483");
    EXPECT_EQ(TrimmedRow(t.screen(), 19), "Rad 500");
    EXPECT_EQ(t.state().lineCursor, 500);
}

TEST(LoadTextFileTest, FailingFilesStopTheReader) {
    struct Case {
        std::string_view name;
        bool present;
        int code;
    };
    const Case cases[] = {{"missing file", false, 2}, {"read error", true, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        if (c.present) t.files.files["ART.TXT"] = "abc\r\ndef\r\n";
        // Set for both cases. The missing file still ends with 2, not 100, because opening fails
        // before a read is tried.
        t.files.failReadAt = 0;
        t.state().articleFileName = "ART.TXT";
        const auto ending = RunUntilEnd([&] { issue::LoadTextFile(t.reader); });
        EXPECT_EQ(ending.how, testing_support::Ending::How::RunTimeStop);
        EXPECT_EQ(ending.code, c.code);
        EXPECT_EQ(ending.file, "ART.TXT");
    }
}

TEST(ClearTextLinesTest, Blanks78PerLineAndKeepsCounters) {
    TestReader t;
    t.state().textLines[1] = "abc";
    t.state().textLines[500] = "xyz";
    t.state().lineCount = 12;
    t.state().lineCursor = 9;
    issue::ClearTextLines(t.reader);
    // A cleared line is 78 blanks, not an empty string. The first, a middle and the last slot
    // stand for the whole range.
    for (int i : {1, 250, 500}) EXPECT_EQ(t.state().textLines[static_cast<std::size_t>(i)], std::string(78, ' '));
    // Clearing leaves the counters alone, so code that needs an empty store must reset them
    // itself.
    EXPECT_EQ(t.state().lineCount, 12);
    EXPECT_EQ(t.state().lineCursor, 9);
}

// The main screen stands behind the loading screen: every cell 'M' in attribute 0x4F.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& bytes = t.screen().Bytes();
        // A cell is two bytes, character then attribute, hence the step of 2.
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            bytes[i] = 'M';
            bytes[i + 1] = 0x4F;
        }
        // The selected and the loaded entries have no codes of their own.
        t.state().articleCount = 2;
        t.state().articleKind[1] = core::PlainText;
        t.state().articleKind[2] = core::Picture;
        // Loaded and current differ, so both entries are covered whichever one the code looks at.
        t.state().loadedArticle = 1;
        t.state().currentArticle = 2;
    }
    TestReader t;
};

TEST_F(LoadingScreenTest, ShortFileRisesWithItsCodesAcrossLineEnds) {
    t.files.files["LOADING.NOW"] = CrLfLines({"^030Laddar", "rad 2", "^014slut"});
    t.state().textColour = 15;
    viewer::ShowLoadingScreen(t.reader);

    const auto& screen = t.screen();
    // Line 1 was written on the old bottom row: its last five columns keep that row's cells.
    EXPECT_EQ(screen.RowText(1), "Laddar" + std::string(69, ' ') + "MMMMM");
    // Writing covers 79 columns less the four characters of "^030", which gives 75. The code's
    // decimal 30 is attribute 0x1E.
    EXPECT_EQ(screen.RowAttributes(1), AttributeRuns({{75, 0x1E}}, 0x4F));
    // Line 2 carries the colour of line 1; its column 80 is the blank the scroll brought in.
    EXPECT_EQ(TrimmedRow(screen, 2), "rad 2");
    EXPECT_EQ(screen.RowAttributes(2), AttributeRuns({}, 0x1E));
    EXPECT_EQ(TrimmedRow(screen, 3), "slut");
    EXPECT_EQ(screen.RowAttributes(3), AttributeRuns({{75, 0x0E}}, 0x1E));
    // Lines past the end are blank rows in the colour then in force; so is row 25.
    for (int row = 4; row <= 25; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(TrimmedRow(screen, row), "");
        EXPECT_EQ(screen.RowAttributes(row), AttributeRuns({}, 0x0E));
    }
    EXPECT_TRUE(screen.WindowIsWholeScreen());
    // The cursor counts the 24 rows scrolled, not the lines in the file, so it can end beyond
    // lineCount.
    EXPECT_EQ(t.state().lineCursor, 24);
    EXPECT_EQ(t.state().lineCount, 3);
    // A colour code also updates textColour, so the 15 set above is gone afterwards.
    EXPECT_EQ(t.state().textColour, 14);
    EXPECT_EQ(screen.currentAttribute, 0x0E);
    // The file name stays changed, so it must be set again before the next article is loaded.
    EXPECT_EQ(t.state().articleFileName, "LOADING.NOW");
}

TEST_F(LoadingScreenTest, LongFileShowsItsFirst24LinesInWhite) {
    auto lines = NumberedLines(30);
    t.files.files["LOADING.NOW"] = CrLfLines(lines);
    t.state().textColour = 123;  // left by an earlier article
    viewer::ShowLoadingScreen(t.reader);

    // Row 1 was the old bottom row: its column 80 keeps the main screen's cell.
    EXPECT_EQ(t.screen().RowText(1), "Rad 1" + std::string(74, ' ') + "M");
    for (int row = 2; row <= 24; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(TrimmedRow(t.screen(), row), "Rad " + std::to_string(row));
    }
    EXPECT_EQ(TrimmedRow(t.screen(), 25), "");
    // With no codes in the line, the full 79 columns are written. The colour is 0x0F although
    // textColour holds 123, so the screen starts in white whatever was left there.
    EXPECT_EQ(t.screen().RowAttributes(1), AttributeRuns({{79, 0x0F}}, 0x4F));
    EXPECT_EQ(t.screen().RowAttributes(25), AttributeRuns({}, 0x0F));
    // The whole file is stored even though 24 lines are shown.
    EXPECT_EQ(t.state().lineCount, 30);
    EXPECT_EQ(t.state().lineCursor, 24);
    // Without a code in the text, textColour keeps its earlier value.
    EXPECT_EQ(t.state().textColour, 123);
    EXPECT_EQ(t.screen().currentAttribute, 0x0F);
}

TEST_F(LoadingScreenTest, ReplacesTheWholeStore) {
    // Slot 40 lies far past the single line the empty file gives, so it turns blank only if the
    // whole store is cleared before loading.
    t.state().textLines[40] = "kvar av artikeln";
    t.files.files["LOADING.NOW"] = "";
    viewer::ShowLoadingScreen(t.reader);
    EXPECT_EQ(t.state().lineCount, 1);
    EXPECT_EQ(t.state().textLines[40], std::string(78, ' '));
    // Even an empty line is padded to 79 blanks, which wipes the main screen's cells up to column
    // 80.
    EXPECT_EQ(t.screen().RowText(1), std::string(79, ' ') + "M");
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(TrimmedRow(t.screen(), row), "") << row;
}

}  // namespace
