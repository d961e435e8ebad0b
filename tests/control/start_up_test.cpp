// Start-up: the colours in force, the first entry opened by its kind before any key, and the
// end on a fatal error screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "issue.h"

namespace control_testing {
namespace {

using How = Ending::How;

TEST(StartUp, DrawsTheMainScreenInTheColoursInForceAndShowsTheFirstPageBeforeAnyKey) {
    // The four colours are listed in the order of the lines in LUMORA.CLR: 2, 3, 4, 5 become
    // frame, information text, label and title bar.
    struct Case {
        std::string_view name;
        std::optional<std::string> colourFile;
        std::uint8_t frame, info, label, title;
    };
    const Case cases[] = {
        {"no LUMORA.CLR: the defaults", std::nullopt, 1, 14, 12, 79},
        {"LUMORA.CLR replaces the defaults before the first drawing", "2\r\n3\r\n4\r\n5\r\n", 2, 3, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        // Three lines do not fill the window, so rows 2 to 4 show text and rows 5 to 19 have to be
        // blank.
        MakeIssue(t, 3);
        if (c.colourFile) t.files.files["LUMORA.CLR"] = *c.colourFile;
        // One-digit values show that the clock pads with zeros: 9, 5, 3 has to read 09:05:03.
        t.clock.Set(9, 5, 3);
        int reads = 0;
        t.keyboard.onRead = [&] { ++reads; };

        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);  // the main loop waits for its first key
        // No code has been read, so everything checked below was drawn by start-up itself and not
        // in answer to a key.
        EXPECT_EQ(reads, 0);
        const auto& s = t.state();
        EXPECT_EQ(s.frameColour, c.frame);
        EXPECT_EQ(s.infoColour, c.info);
        EXPECT_EQ(s.helpLabelColour, c.label);
        EXPECT_EQ(s.titleBarColour, c.title);
        // Colours taken from the file do not count as changed; otherwise leaving would ask to save
        // them again.
        EXPECT_FALSE(s.coloursChanged);
        EXPECT_FALSE(t.platform.BreakCheck());
        EXPECT_FALSE(t.screen().CursorVisible());
        EXPECT_EQ(s.currentArticle, 1);
        EXPECT_EQ(s.loadedArticle, 1);

        const auto& screen = t.screen();
        EXPECT_EQ(TrimmedRow(screen, 1), "Testnummer");
        EXPECT_EQ(screen.RowAttributes(1), Attributes({{80, c.title}}));
        for (int row = 2; row <= 4; ++row) {
            EXPECT_EQ(TrimmedRow(screen, row), "Rad " + std::to_string(row - 1));
            EXPECT_EQ(screen.RowAttributes(row), Attributes({{79, 15}, {1, 7}}));
        }
        for (int row = 5; row <= 19; ++row) EXPECT_EQ(TrimmedRow(screen, row), "") << "row " << row;
        // The runs add up to the full row: 1 + 34 + 10 + 33 + 2 = 80. The ten cells in the label
        // colour interrupt the frame.
        EXPECT_EQ(screen.RowAttributes(20), Attributes({{1, 7}, {34, c.frame}, {10, c.label}, {33, c.frame}, {2, 7}}));
        EXPECT_EQ(Cells(screen, 21, 67, 74), "09:05:03");
        for (int column = 67; column <= 74; ++column) EXPECT_EQ(screen.AttributeAt(column, 21), c.info);
        EXPECT_EQ(Cells(screen, 21, 4, 7), "Anna");
        // Cells returns raw code page 437 bytes, so the letter is written as 0x94 here, while
        // TrimmedRow is compared with UTF-8.
        EXPECT_EQ(Cells(screen, 23, 4, 18), "F\x94rsta artikeln");
        EXPECT_EQ(TrimmedRow(screen, 25), "");
    }
}

TEST(StartUp, OpensTheFirstEntryByItsKindBeforeTheFirstKey) {
    struct Case {
        std::string_view name;
        int kind;
        std::vector<testing_support::RecordingRunner::Call> runs;
        std::string_view row2;
        std::int16_t loadedArticle;
    };
    // Kinds 0 and 1 load the article, which makes loadedArticle 1. Kinds 2 and 3 run a program and
    // -1 does nothing; all three leave it at 0 with an empty window.
    const Case cases[] = {
        {"MarkedText shows its first page", 0, {}, "Rad 1", 1},
        {"PlainText shows its first page", 1, {}, "Rad 1", 1},
        {"Picture runs with /FAD", 2, {{"P.PRG", "/FAD"}}, "", 0},
        {"External runs without parameters", 3, {{"X.EXE", ""}}, "", 0},
        {"a negative kind opens nothing", -1, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        // The kind also picks the file of entry 1: P.PRG for 2, X.EXE for 3 and A.TXT for the
        // others.
        MakeIssue(t, 20, c.kind);
        int reads = 0;
        t.keyboard.onRead = [&] { ++reads; };

        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
        EXPECT_EQ(reads, 0);
        // Stops the test on a wrong count, since the loop below indexes both lists by the expected
        // one.
        ASSERT_EQ(t.runner.calls.size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(t.runner.calls[i].path, c.runs[i].path);
            EXPECT_EQ(t.runner.calls[i].parameters, c.runs[i].parameters);
        }
        EXPECT_EQ(t.state().loadedArticle, c.loadedArticle);
        // After a run the main screen is back with an empty text window and the cursor hidden.
        const auto& screen = t.screen();
        EXPECT_FALSE(screen.CursorVisible());
        EXPECT_TRUE(screen.WindowIsWholeScreen());
        EXPECT_EQ(TrimmedRow(screen, 1), "Testnummer");
        EXPECT_EQ(TrimmedRow(screen, 2), c.row2);
        // The second condition limits this to the cases that show no text; with an article loaded,
        // rows 3 to 19 hold its next lines.
        for (int row = 3; row <= 19 && c.row2.empty(); ++row) EXPECT_EQ(TrimmedRow(screen, row), "") << "row " << row;
        EXPECT_EQ(Cells(screen, 23, 4, 18), "F\x94rsta artikeln");
        EXPECT_EQ(Cells(screen, 21, 67, 74), "12:00:00");
    }
}

TEST(StartUp, AMissingLoadingScreenEndsOnItsErrorScreenWithTheCursorShown) {
    TestReader t;
    MakeIssue(t);
    // Has to follow MakeIssue, which puts the file in place; the rest of the issue stays complete,
    // so nothing else can cause the ending.
    t.files.files.erase("LOADING.NOW");
    const Ending ending = RunReader(t);
    EXPECT_EQ(ending.how, How::ProgramEnd);
    // Even this fatal ending gives exit code 0, the same as leaving through the exit dialogue;
    // only the screen tells them apart.
    EXPECT_EQ(ending.code, 0);
    EXPECT_EQ(TrimmedRow(t.screen(), 1), "Hittar inte LOADING.NOW!");
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "");
    EXPECT_TRUE(t.screen().CursorVisible());
    EXPECT_TRUE(t.runner.calls.empty());
}

}  // namespace
}  // namespace control_testing
