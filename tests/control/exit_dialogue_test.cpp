// The exit dialogue: the prompt with the clock, going back, the save question and its answers,
// the failure screen and the version banner, with the file each path leaves.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "issue.h"
#include "text/cp437.h"

namespace control_testing {
namespace {

using How = Ending::How;
using platform::Cp437ToUtf8;
using platform::operator""_cp437;

// Each scenario builds an issue in memory, queues its keys, runs the reader from start-up, and
// then checks how the run ended, the screens and the files. A run ends either as a program end,
// after the banner, or because the key script is used up. ScreenAtEachRead has to be created
// before RunReader, since it hooks the keyboard; its copies are indexed by codes read, not keys
// pressed, which is why CodesOf appears in the index sums. Changes to the files likewise come
// after MakeIssue and before the run.
const std::string prompt =
    " " + Cp437ToUtf8("Tryck på ESC för att avsluta eller någon annan tangent för att fortsätta."_cp437);

// The four colours as a save writes them, one decimal number and CR LF each. In the cases below F2
// takes the first from 1 to 2 and F3 takes it back, while F4, F7 and F8 together turn the rest
// into 15, 11 and 80.
const std::string defaultColours = "1\r\n14\r\n12\r\n79\r\n";

// The banner, its screen cleared in `clearedIn`.
void ExpectBanner(TestReader& t, const Ending& ending, std::uint8_t clearedIn) {
    const auto& screen = t.screen();
    EXPECT_EQ(ending.how, How::ProgramEnd);
    EXPECT_EQ(ending.code, 0);
    EXPECT_EQ(TrimmedRow(screen, 1), "Lumora - Version 1.0.");
    // The version line is 21 characters long, and the other 59 cells keep the attribute of the
    // clearing.
    EXPECT_EQ(screen.RowAttributes(1), Attributes({{21, 12}, {59, clearedIn}}));
    EXPECT_EQ(TrimmedRow(screen, 2), Cp437ToUtf8("Fri programvara, skriven för Lumora-projektet."_cp437));
    for (int row = 3; row <= 25; ++row) {
        EXPECT_EQ(TrimmedRow(screen, row), "") << "row " << row;
        EXPECT_EQ(screen.RowAttributes(row), Attributes({{80, clearedIn}})) << "row " << row;
    }
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_EQ(screen.ScreenCursorColumn(), 1);
    EXPECT_EQ(screen.ScreenCursorRow(), 4);
    // The attribute in force is back to 7, although the cleared cells keep `clearedIn`.
    EXPECT_EQ(screen.currentAttribute, 7);
}

TEST(ExitDialogue, AnyKeyButEscAtThePromptGoesBackUnchanged) {
    struct Case {
        std::string_view name;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> answer;
    };
    const Case cases[] = {
        {"a letter", {}, {'x'}},
        {"F1 does not open the help", {}, {scan::f1}},
        {"Left does not move the selection", {scan::right}, {scan::left}},
        {"Enter does not open the entry", {scan::right}, {enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        Press(t, c.before);
        Press(t, escape);
        // The pause is queued between ESC and the answer, so both seconds pass while the prompt is
        // up.
        t.keyboard.Pause(2);
        Press(t, c.answer);
        ScreenAtEachRead at(t);
        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);  // back in the main loop's idle wait

        // Each copy is taken before its code is read, so the index equals the number of codes read
        // earlier. With Right before ESC, two codes come first: copy 2 shows the screen before ESC
        // and copy 3 the prompt. Left as the answer adds two more, five copies in all.
        const std::size_t escRead = static_cast<std::size_t>(CodesOf(c.before));
        ASSERT_EQ(at.screens.size(), escRead + 1 + static_cast<std::size_t>(CodesOf(c.answer)));
        const auto& beforeEsc = at.screens[escRead];
        const auto& asking = at.screens[escRead + 1];
        EXPECT_EQ(TrimmedRow(asking, 25), prompt);
        // One blank cell, the 73 characters of the prompt and 6 cells to the edge make 80.
        EXPECT_EQ(asking.RowAttributes(25), Attributes({{1, 7}, {73, 15}, {6, 7}}));
        EXPECT_EQ(Cells(asking, 21, 67, 74), "12:00:02");  // the clock ticks under the prompt

        const auto& screen = t.screen();
        for (int row = 1; row <= 24; ++row) {
            // Row 21 holds the clock, which has moved on since the earlier copy, so only its
            // columns up to 66 are compared, below.
            if (row != 21) {
                EXPECT_EQ(screen.RowText(row), beforeEsc.RowText(row)) << "row " << row;
            }
        }
        EXPECT_EQ(Cells(screen, 21, 1, 66), Cells(beforeEsc, 21, 1, 66));
        EXPECT_EQ(TrimmedRow(screen, 25), "");
        EXPECT_TRUE(t.state().running);
        // A single Right before ESC selects entry 2. Had the answer also acted as a key of the
        // main loop, Left would have brought it back to 1.
        EXPECT_EQ(t.state().currentArticle, 1 + static_cast<int>(c.before.size()));
        EXPECT_TRUE(t.runner.calls.empty());
    }
}

// Row 25 is blanked in the attribute in force: the prompt's 15, or the text colour once the
// clock has been redrawn under the prompt.
TEST(ExitDialogue, GoingBackBlanksRow25InTheAttributeThenCurrent) {
    struct Case {
        std::string_view name;
        int pause;
        std::uint8_t attribute;
    };
    const Case cases[] = {{"no tick", 0, 15}, {"the clock ticked", 1, 0x1E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        // This replaces the text MakeIssue installed. Decimal 30 is 0x1E, the attribute expected
        // once the clock has ticked.
        t.files.files["A.TXT"] = "^030Bl\x86tt\r\n";
        Press(t, escape);
        if (c.pause) t.keyboard.Pause(c.pause);
        Press(t, 'x');
        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
        EXPECT_EQ(TrimmedRow(t.screen(), 25), "");
        EXPECT_EQ(t.screen().RowAttributes(25), Attributes({{80, c.attribute}}));
    }
}

TEST(ExitDialogue, EscAgainAfterGoingBackAsksFromTheStart) {
    TestReader t;
    MakeIssue(t);
    Press(t, {escape, 'x', escape});
    EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);  // waiting at the second prompt
    EXPECT_EQ(TrimmedRow(t.screen(), 25), prompt);
    // The flag is already down while the prompt waits for its answer; going back raises it again,
    // as the first test checks.
    EXPECT_FALSE(t.state().running);
}

TEST(ExitDialogue, EscTwiceWithoutAColourKeyShowsTheBannerAndWritesNothing) {
    TestReader t;
    MakeIssue(t);
    Press(t, {escape, escape});
    const Ending ending = RunReader(t);
    // No other screen came between, so the banner clears in the prompt's attribute, 15.
    ExpectBanner(t, ending, 15);
    EXPECT_EQ(t.files.files.count("LUMORA.CLR"), 0u);
    EXPECT_EQ(t.files.writes, 0);
}

TEST(ExitDialogue, AfterAColourKeyTheSaveQuestionDecidesWhatIsWritten) {
    struct Case {
        std::string_view name;
        std::vector<std::uint8_t> keys;  // the last one answers the save question
        // Empty when no file may be written.
        std::optional<std::string> saved;
    };
    const Case cases[] = {
        {"Enter saves the four colours", {scan::f2, escape, escape, enter}, "2\r\n14\r\n12\r\n79\r\n"},
        {"every colour key counts", {scan::f4, scan::f7, scan::f8, escape, escape, enter}, "1\r\n15\r\n11\r\n80\r\n"},
        {"colours stepped back are still offered", {scan::f2, scan::f3, escape, escape, enter}, defaultColours},
        {"asked again after going back", {scan::f2, escape, 'x', escape, escape, enter}, "2\r\n14\r\n12\r\n79\r\n"},
        {"a letter declines", {scan::f2, escape, escape, 'n'}, std::nullopt},
        {"an extended key declines", {scan::f2, escape, escape, scan::f1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        Press(t, c.keys);
        ScreenAtEachRead at(t);
        const Ending ending = RunReader(t);

        // The question, as it stood when its answer was read.
        std::vector<std::uint8_t> asked(c.keys.begin(), c.keys.end() - 1);
        // The index is the number of codes before the answer: F2, ESC, ESC gives 2 + 1 + 1 = 4. An
        // extended answer is caught at its first code. If the question never came up, at() throws
        // instead of reading past the end.
        const auto& question = at.screens.at(static_cast<std::size_t>(CodesOf(asked)));
        const std::string_view lines[] = {
            "Du har ändrat färginställningarna. Vill du spara dem i filen LUMORA.CLR?"_cp437,
            "Tryck på ENTER för att spara inställningarna eller på någon annan tangent för"_cp437,
            "att skippa. Vill du spara inställningarna så se till att eventuell diskett inte"_cp437,
            "är skrivskyddad."_cp437,
        };
        EXPECT_EQ(TrimmedRow(question, 1), "");
        for (int row = 2; row <= 5; ++row) {
            const std::string_view line = lines[row - 2];
            // The line is in code page 437, one byte per character, so its size is also its width
            // in cells. The UTF-8 form would count each Swedish letter twice.
            const int length = static_cast<int>(line.size());
            EXPECT_EQ(TrimmedRow(question, row), Cp437ToUtf8(line)) << "row " << row;
            // The screen was cleared while the prompt's 15 was in force, and the text was then
            // written in 14.
            EXPECT_EQ(question.RowAttributes(row), Attributes({{length, 14}, {80 - length, 15}})) << "row " << row;
        }
        EXPECT_EQ(TrimmedRow(question, 6), "");

        // Declining also ends through the banner: the cursor is never left hidden.
        ExpectBanner(t, ending, 14);
        // The answer is the last key taken; the banner waits for none.
        EXPECT_EQ(t.keyboard.Remaining(), 0u);
        if (c.saved) {
            EXPECT_EQ(t.files.files["LUMORA.CLR"], *c.saved);
        } else {
            // count() is used because [] would add the missing file to the map.
            EXPECT_EQ(t.files.files.count("LUMORA.CLR"), 0u);
            EXPECT_EQ(t.files.writes, 0);
        }
        EXPECT_EQ(t.files.OpenHandles(), 0u);
    }
}

TEST(ExitDialogue, AFailedSaveShowsTheFailureScreenThenTheBannerAndKeepsTheOldFile) {
    struct Case {
        std::string_view name;
        std::function<void(testing_support::MemoryFileSystem&)> arm;
    };
    const Case cases[] = {
        {"the file cannot be created", [](auto& f) { f.failCreate = true; }},
        {"a write fails", [](auto& f) { f.failWriteNumber = 1; }},
        {"the bytes cannot be made durable", [](auto& f) { f.failSync = true; }},
        {"the new file cannot replace the old", [](auto& f) { f.failRename = true; }},
    };
    const std::string oldFile = "3\r\n14\r\n12\r\n79\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        // The first number differs from the default 1, so neither the defaults nor the changed
        // colours could pass for the old file.
        t.files.files["LUMORA.CLR"] = oldFile;
        const std::size_t fileCount = t.files.files.size();
        Press(t, {scan::f2, escape, escape, enter, 'k'});
        c.arm(t.files);
        ScreenAtEachRead at(t);
        const Ending ending = RunReader(t);

        // F2 gives two codes, and ESC, ESC, Enter and 'k' one each. The sixth copy is therefore
        // the failure screen waiting for 'k'.
        ASSERT_EQ(at.screens.size(), 6u);
        const auto& failure = at.screens[5];
        EXPECT_EQ(TrimmedRow(failure, 1), "");
        EXPECT_EQ(TrimmedRow(failure, 2), Cp437ToUtf8("Ett fel uppstod när inställningarna skulle sparas."_cp437));
        EXPECT_EQ(TrimmedRow(failure, 3), "");
        EXPECT_EQ(TrimmedRow(failure, 4), Cp437ToUtf8("Tryck på någon tangent."_cp437));
        EXPECT_EQ(TrimmedRow(failure, 5), "");
        // Unlike the question, this screen is cleared after 14 came into force, so the whole row
        // has it.
        EXPECT_EQ(failure.RowAttributes(2), Attributes({{80, 14}}));

        ExpectBanner(t, ending, 14);
        EXPECT_EQ(t.files.files["LUMORA.CLR"], oldFile);
        // The count was taken with the old file in place, so a partly written new file left behind
        // would raise it.
        EXPECT_EQ(t.files.files.size(), fileCount);  // nothing left beside it
        EXPECT_EQ(t.files.OpenHandles(), 0u);
    }
}

}  // namespace
}  // namespace control_testing
