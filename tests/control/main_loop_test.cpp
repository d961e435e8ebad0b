// The main key loop: the key table with its aliases and guards, Enter by kind, and the idle
// wait that redraws the clock once a second without spinning.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "issue.h"

namespace control_testing {
namespace {

using How = Ending::How;

// Marks a cell of the text window; any page draw or scroll of the window removes the mark.
void MarkTextWindow(TestReader& t) { t.screen().Bytes()[((10 - 1) * 80 + 79) * 2] = '#'; }
// Column 80 of row 10, the cell MarkTextWindow writes: (9 * 80 + 79) * 2 = byte 1598, with two
// bytes per cell and the character first.
bool TextWindowMarked(TestReader& t) { return t.screen().CharAt(80, 10) == '#'; }

// Calls `mark` just before the reader reads code number `index` (0-based) of the script.
void BeforeRead(TestReader& t, int index, std::function<void()> mark) {
    // The hook outlives this call and std::function may copy it, so the counter is shared by the
    // copies instead of living on the stack. The index counts codes, two for an extended key.
    // Setting the hook replaces an earlier one, so a reader can use either this or
    // ScreenAtEachRead, not both.
    auto reads = std::make_shared<int>(0);
    t.keyboard.onRead = [reads, index, mark] {
        if ((*reads)++ == index) mark();
    };
}

// A typed character whose code equals a scan code has to act like that key: ';' is 59, and so is
// the scan code of F1. Each pair is run in two readers that must end alike, and a third without
// the key shows that the key had an effect at all.
TEST(MainLoop, CharactersSharingAScanCodeActAsTheKey) {
    struct Case {
        std::string_view name;
        std::uint8_t character;  // typed as an ordinary code
        std::uint8_t scanCode;   // typed as an extended key
        std::vector<std::uint8_t> before;
    };
    // `before` gives the key room to act: Left needs an entry to its left, Enter an entry other
    // than the one shown, and Up, Home and PageUp a text already moved down from its first page.
    const Case cases[] = {
        {"; F1", ';', scan::f1, {}},           {"< F2", '<', scan::f2, {}},
        {"= F3", '=', scan::f3, {}},           {"> F4", '>', scan::f4, {}},
        {"? F5", '?', scan::f5, {}},           {"@ F6", '@', scan::f6, {}},
        {"A F7", 'A', scan::f7, {}},           {"B F8", 'B', scan::f8, {}},
        {"C F9", 'C', scan::f9, {}},           {"K Left", 'K', scan::left, {scan::right}},
        {"M Right", 'M', scan::right, {}},     {"P Down", 'P', scan::down, {}},
        {"H Up", 'H', scan::up, {scan::down, scan::down}},
        {"G Home", 'G', scan::home, {scan::down, scan::down}},
        {"O End", 'O', scan::end, {}},         {"Q PageDown", 'Q', scan::pageDown, {}},
        {"I PageUp", 'I', scan::pageUp, {scan::down, scan::down}},
        {"scan code 13 is Enter", enter, 13, {scan::right}},
        {"scan code 27 is ESC", escape, 27, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader baseline, typed, extended;
        for (TestReader* t : {&baseline, &typed, &extended}) {
            MakeIssue(*t, 40);
            Press(*t, c.before);
        }
        // Key and Extended are called directly because Press chooses the form by the code: it
        // would send ';' as an extended key, and 13 and 27 as ordinary ones.
        typed.keyboard.Key(c.character);
        extended.keyboard.Extended(c.scanCode);
        const Ending baseEnd = RunReader(baseline), typedEnd = RunReader(typed), extendedEnd = RunReader(extended);

        EXPECT_EQ(typedEnd.how, extendedEnd.how);
        EXPECT_EQ(typed.screen().Dump(), extended.screen().Dump());
        const auto& a = typed.state();
        const auto& b = extended.state();
        EXPECT_EQ(a.currentArticle, b.currentArticle);
        EXPECT_EQ(a.loadedArticle, b.loadedArticle);
        EXPECT_EQ(a.lineCursor, b.lineCursor);
        EXPECT_EQ(a.running, b.running);
        EXPECT_EQ(a.coloursChanged, b.coloursChanged);
        // The key did something.
        EXPECT_NE(typed.screen().Dump(), baseline.screen().Dump());
        EXPECT_EQ(baseEnd.how, How::ScriptExhausted);
    }
}

TEST(MainLoop, LowerCaseLettersDoNothing) {
    TestReader baseline, typed;
    MakeIssue(baseline);
    MakeIssue(typed);
    typed.keyboard.Type("abcdefghijklmnopqrstuvwxyz");
    RunReader(baseline);
    EXPECT_EQ(RunReader(typed).how, How::ScriptExhausted);
    // All 26 letters were read and dropped; without this check, a reader that stopped reading
    // early would pass as well.
    EXPECT_EQ(typed.keyboard.Remaining(), 0u);
    EXPECT_TRUE(typed.screen() == baseline.screen());
    EXPECT_EQ(typed.state().currentArticle, 1);
    EXPECT_EQ(typed.state().lineCursor, baseline.state().lineCursor);
    EXPECT_FALSE(typed.state().coloursChanged);
}

TEST(MainLoop, RightAndLeftMoveTheSelectionAndRedrawOnlyThePanel) {
    TestReader t;
    MakeIssue(t);
    Press(t, {scan::right});
    ScreenAtEachRead before(t);
    RunReader(t);
    // The copy taken before the first code of Right, which is the main screen as start-up left it.
    const auto& start = before.screens.front();
    const auto& screen = t.screen();
    EXPECT_EQ(t.state().currentArticle, 2);
    for (int row = 1; row <= 20; ++row) EXPECT_EQ(screen.RowText(row), start.RowText(row)) << "row " << row;
    // The blanks matter: the new name and title are shorter than the old ones, so a redraw without
    // padding would leave letters of "Anna" and the last letter of the first title. The fields are
    // 39 cells (3 + 36) and 75 cells (15 + 60) wide.
    EXPECT_EQ(Cells(screen, 21, 3, 41), " Bo" + std::string(36, ' '));
    EXPECT_EQ(Cells(screen, 21, 45, 47), "  2");
    EXPECT_EQ(Cells(screen, 23, 3, 77), " Andra artikeln" + std::string(60, ' '));
    EXPECT_EQ(TrimmedRow(screen, 2), "Rad 1");  // the text window keeps the article opened last
}

TEST(MainLoop, LeftAndRightAtTheEndsDoNothingAndDoNotRedraw) {
    struct Case {
        std::string_view name;
        std::vector<std::uint8_t> before;
        std::uint8_t key;
        std::int16_t article;
    };
    const Case cases[] = {
        {"Left on entry 1", {}, scan::left, 1},
        {"Right on the last entry", {scan::right, scan::right, scan::right, scan::right}, scan::right, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        Press(t, c.before);
        Press(t, c.key);
        // Overwrites the last digit of the entry number, column 47 of row 21, which a redraw of
        // the panel would restore. The mark has to come after the keys in `before`, as those
        // redraw the panel themselves: four Rights are 8 codes, so it is set just before read 8.
        BeforeRead(t, CodesOf(c.before), [&] { t.screen().Bytes()[((21 - 1) * 80 + 46) * 2] = '#'; });
        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
        EXPECT_EQ(t.state().currentArticle, c.article);
        EXPECT_EQ(t.screen().CharAt(47, 21), '#');
    }
}

TEST(MainLoop, EnterOpensTheSelectedEntryByItsKindAndRunsProgramsEachTime) {
    struct Case {
        std::string_view name;
        int rights;
        std::size_t runs;
        std::string path, parameters;
        std::string_view row2;
        std::int16_t loadedArticle;
    };
    // After a run loadedArticle is 0, which matches no entry, and a second Enter runs the program
    // again. A text entry keeps its own number, so the second Enter has nothing to do. The
    // negative kind leaves article 1 loaded and on the screen.
    const Case cases[] = {
        {"another text entry is loaded once", 1, 0, "", "", "Andra texten", 2},
        {"a picture runs on every Enter", 2, 2, "P.PRG", "/FAD", "", 0},
        {"a program runs on every Enter", 3, 2, "X.EXE", "", "", 0},
        {"a negative kind opens nothing", 4, 0, "", "", "Rad 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t);
        for (int i = 0; i < c.rights; ++i) Press(t, scan::right);
        Press(t, {enter, enter});
        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
        ASSERT_EQ(t.runner.calls.size(), c.runs);
        for (const auto& call : t.runner.calls) {
            EXPECT_EQ(call.path, c.path);
            EXPECT_EQ(call.parameters, c.parameters);
        }
        EXPECT_EQ(TrimmedRow(t.screen(), 2), c.row2);
        EXPECT_EQ(t.state().loadedArticle, c.loadedArticle);
        EXPECT_EQ(t.state().currentArticle, c.rights + 1);
    }
}

TEST(MainLoop, EnterOnTheArticleShownDoesNothing) {
    TestReader t;
    MakeIssue(t);
    Press(t, {scan::down, enter});
    int opensBefore = 0;
    // Down takes reads 0 and 1, so this runs just before Enter. The number of opens has to be
    // noted here, since start-up has already opened files.
    BeforeRead(t, 2, [&] {
        opensBefore = t.files.opens;
        MarkTextWindow(t);
    });
    RunReader(t);
    EXPECT_EQ(t.files.opens, opensBefore);  // not even the catalogue is read again
    EXPECT_TRUE(TextWindowMarked(t));
    // Down moved the last line shown from 18 to 19; loading the article again would have put it
    // back to 18.
    EXPECT_EQ(t.state().lineCursor, 19);
}

TEST(MainLoop, PagingKeysActOnlyWithinTheirGuards) {
    struct Case {
        std::string_view name;
        int lines;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> keys;  // the text window is marked before the first of them
        std::int16_t lineCursor;
        std::string_view top, bottom;  // rows 2 and 19
        bool redrawn;
        // The default lets the text cases leave it out. With 2 or 3 the first entry is a picture
        // or a program, and the paging keys meet a window with no article loaded.
        int firstKind = 0;
    };
    using namespace scan;
    // Nineteen Downs take lineCursor from 18 to 37, the lowest position from which PageUp still
    // moves a whole 18 lines without landing on the first page.
    const std::vector<std::uint8_t> down19(19, down);
    // PageDown in 60 lines goes 18, 36, 54 and then stops at 60, as only 6 lines are left. PageUp
    // from 37 gives 19, but from 36 or 19 it gives the first page, 18. After a picture lineCursor
    // starts at 24, so six of the seven Ups act, down to 18, and the last does nothing.
    const Case cases[] = {
        {"10 lines: Down Up Home End PageDown do nothing", 10, {}, {down, up, home, end, pageDown}, 10, "Rad 1", "", false},
        {"10 lines: PageUp redraws the page", 10, {}, {pageUp}, 10, "Rad 1", "", true},
        {"18 lines: no paging key acts", 18, {}, {down, up, home, end, pageDown, pageUp}, 18, "Rad 1", "Rad 18", false},
        {"19 lines: Down shows lines 2 to 19", 19, {}, {down}, 19, "Rad 2", "Rad 19", true},
        {"19 lines: at the end Down End PageDown do nothing", 19, {down}, {down, end, pageDown}, 19, "Rad 2", "Rad 19", false},
        {"19 lines: Up goes back to the first page", 19, {down}, {up}, 18, "Rad 1", "Rad 18", true},
        {"19 lines: on the first page Up and Home do nothing", 19, {down, up}, {up, home}, 18, "Rad 1", "Rad 18", false},
        {"19 lines: End", 19, {}, {end}, 19, "Rad 2", "Rad 19", true},
        {"19 lines: PageDown goes to the last page", 19, {}, {pageDown}, 19, "Rad 2", "Rad 19", true},
        {"19 lines: Home from the last page", 19, {end}, {home}, 18, "Rad 1", "Rad 18", true},
        {"19 lines: PageUp from the last page", 19, {end}, {pageUp}, 18, "Rad 1", "Rad 18", true},
        {"60 lines: PageDown moves by 18", 60, {}, {pageDown}, 36, "Rad 19", "Rad 36", true},
        {"60 lines: PageDown with 6 below shows the last page", 60, {pageDown, pageDown}, {pageDown}, 60, "Rad 43", "Rad 60", true},
        {"60 lines: PageUp from 60 moves back 18", 60, {end}, {pageUp}, 42, "Rad 25", "Rad 42", true},
        {"60 lines: PageUp from 37 moves back 18", 60, down19, {pageUp}, 19, "Rad 2", "Rad 19", true},
        {"60 lines: PageUp from 36 shows the first page", 60, {pageDown}, {pageUp}, 18, "Rad 1", "Rad 18", true},
        {"60 lines: PageUp from 19 shows the first page", 60, {down}, {pageUp}, 18, "Rad 1", "Rad 18", true},
        {"60 lines: Home", 60, {end}, {home}, 18, "Rad 1", "Rad 18", true},
        {"after a picture: Down End PageDown do nothing", 60, {}, {down, end, pageDown}, 24, "", "", false, 2},
        {"after a picture: Up scrolls in blank rows six times", 60, {}, {up, up, up, up, up, up, up}, 18, "", "", true, 2},
        {"after a picture: Home draws one blank row", 60, {}, {home}, 1, "", "", true, 2},
        {"after a program: PageUp draws 18 blank rows", 60, {}, {pageUp}, 18, "", "", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        MakeIssue(t, c.lines, c.firstKind);
        Press(t, c.before);
        Press(t, c.keys);
        // Placed after `before`, whose keys may draw the page themselves, so that only the keys
        // under test can remove the mark.
        BeforeRead(t, CodesOf(c.before), [&] { MarkTextWindow(t); });
        EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
        EXPECT_EQ(t.state().lineCursor, c.lineCursor);
        EXPECT_EQ(TrimmedRow(t.screen(), 2), c.top);
        EXPECT_EQ(TrimmedRow(t.screen(), 19), c.bottom);
        EXPECT_EQ(TextWindowMarked(t), !c.redrawn);
    }
}

TEST(MainLoop, IdleWaitRedrawsTheClockWhenItsSecondChangesAndBlocksBetweenSeconds) {
    TestReader t;
    MakeIssue(t);
    // Four keys: two in the same second, one after a single second and one after two more, taking
    // the clock from 12:00:00 to 12:00:03.
    t.keyboard.Type("zz").Pause(1).Type("z").Pause(1).Pause(1).Type("z");
    struct Seen {
        std::string clock;
        int waits;
    };
    std::vector<Seen> seen;
    // The clock is recorded first and marked afterwards, so each entry shows whether a redraw took
    // place since the previous read. The mark covers column 67, the first digit of the hour.
    t.keyboard.onRead = [&] {
        seen.push_back({Cells(t.screen(), 21, 67, 74), t.keyboard.waits});
        t.screen().Bytes()[((21 - 1) * 80 + 66) * 2] = '#';  // a redraw of the clock removes it
    };
    EXPECT_EQ(RunReader(t).how, How::ScriptExhausted);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].clock, "12:00:00");
    EXPECT_EQ(seen[0].waits, 0);  // a key already waiting is taken without a wait
    EXPECT_EQ(seen[1].clock, "#2:00:00");  // the same second: not redrawn
    EXPECT_EQ(seen[1].waits, 0);
    EXPECT_EQ(seen[2].clock, "12:00:01");
    EXPECT_EQ(seen[2].waits, 1);  // one wait per second that passed, no spinning
    // Both seconds passed before this key, adding two waits to the one before; a loop that polled
    // between seconds would show more.
    EXPECT_EQ(seen[3].clock, "12:00:03");
    EXPECT_EQ(seen[3].waits, 3);
    EXPECT_EQ(t.state().shownSecond, 3);
}

}  // namespace
}  // namespace control_testing
