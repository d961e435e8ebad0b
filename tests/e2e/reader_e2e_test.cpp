// The reader as a user meets it on a terminal: its ends, its screens in colour, paging, help,
// the exit dialogue and the one file it may write.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"
#include "text/cp437.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using platform::operator""_cp437;

std::string Cp(std::string_view cp437) { return std::string(cp437); }

// ---- Expected rows

// Runs of one attribute, left to right: {cells, attribute}.
struct Run {
    int cells;
    std::uint8_t attribute;
};

// The hex pairs of a row made of runs; the runs must cover 80 cells.
std::string Attributes(std::initializer_list<Run> runs) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const Run& run : runs) {
        for (int i = 0; i < run.cells; ++i) {
            hex += digits[run.attribute >> 4];
            hex += digits[run.attribute & 15];
        }
    }
    return hex;
}

// `text` (UTF-8) padded with blanks to `columns` glyphs, the 80 columns of a row by default.
std::string Padded(std::string text, std::size_t columns = 80) {
    std::size_t glyphs = 0;
    for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80 ? 1 : 0;
    if (glyphs < columns) text.append(columns - glyphs, ' ');
    return text;
}

std::string Repeat(std::string_view glyph, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += glyph;
    return text;
}

// ---- The issue most tests read

constexpr std::string_view magazineTitle = "Lumora nummer 1 - våren";
constexpr std::string_view firstAuthor = "Anna Bergström";
constexpr std::string_view firstTitle = "Välkommen till numret";

// A coloured article of 46 lines. Colour codes: one at the start of line 1 (yellow), one in the
// middle of line 10 (bright white on blue), one at the start of line 19 (light grey on red), one
// in the middle of line 31 (light green) and one at the start of line 40 (yellow on red). Every
// other line is "Rad NN" and carries on in the colour the line above left.
constexpr int articleLines = 46;

std::string ArticleLine(int n) {
    switch (n) {
        case 1: return Cp("^014Första raden är gul"_cp437);
        case 10: return Cp("Mitt i raden ^031byter den till vitt på blått"_cp437);
        case 19: return Cp("^071Ljusgrått på rött från början"_cp437);
        case 31: return Cp("Här ^010blir det grönt"_cp437);
        case 40: return Cp("^078Gult på rött"_cp437);
        default: return (n < 10 ? "Rad 0" : "Rad ") + std::to_string(n);
    }
}

std::string Article() {
    std::vector<std::string> lines;
    for (int n = 1; n <= articleLines; ++n) lines.push_back(ArticleLine(n));
    return CrLf(lines);
}

// How a row of the text window shows line n of the article: its glyphs (UTF-8) and attributes.
struct ShownRow {
    std::string text;
    std::string attributes;
};

// A line without a code: "Rad NN" and blanks written to column 79 in `colour`; column 80 keeps
// the blank `edge` left there by the clear or the scroll that made the row.
ShownRow PlainRow(int n, std::uint8_t colour, std::uint8_t edge = 0x07) {
    return {Padded((n < 10 ? "Rad 0" : "Rad ") + std::to_string(n)), Attributes({{79, colour}, {1, edge}})};
}

// Two text entries: the coloured article by the first author, a short plain text by the second.
void WriteSmallIssue(const IssueFolder& issue) {
    issue.Write("LUMORA.CFG", CrLf({Cp("Lumora nummer 1 - våren"_cp437), Cp("Anna Bergström"_cp437), "Bo Ek", "[END]",
                                    Cp("Välkommen till numret"_cp437), "ARTIKEL1.TXT", "1", "0",
                                    Cp("Utan färger"_cp437), "ARTIKEL2.TXT", "2", "1"}));
    issue.Write("LOADING.NOW", CrLf({"^014Laddar..."}));
    issue.Write("ARTIKEL1.TXT", Article());
    issue.Write("ARTIKEL2.TXT", CrLf({"^014Inga koder verkar i denna text", "Andra raden"}));
}

// ---- Sessions

// The first row from which `lines` stand on consecutive rows, or 0.
int RowOf(const PtySession& s, const std::vector<std::string>& lines) {
    for (int row = 1; row + static_cast<int>(lines.size()) - 1 <= s.Rows(); ++row) {
        bool all = true;
        for (std::size_t i = 0; i < lines.size() && all; ++i) {
            all = s.TrimmedRowText(row + static_cast<int>(i)) == lines[i];
        }
        if (all) return row;
    }
    return 0;
}

// The main screen is up once the first page of the article and the panel are drawn.
void WaitForMainScreen(PtySession& s) {
    ASSERT_TRUE(s.WaitFor([&] {
        return s.TrimmedRowText(2) == "Första raden är gul" && s.TrimmedRowText(24).ends_with("╝");
    })) << s.Dump();
}

// Every row's glyphs and attributes, the clock's cells blanked out.
std::vector<std::string> ScreenWithoutClock(const PtySession& s) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += row == 21 && column >= 67 && column <= 74 ? std::string("#") : s.Cell(column, row).glyph;
        }
        std::string attributes = s.RowAttributes(row);
        if (row == 21) attributes.replace(2 * 66, 16, 16, '#');
        rows.push_back(text + "|" + attributes);
    }
    return rows;
}

// The glyphs of columns `from` to `to` of a row.
std::string Cells(const PtySession& s, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) text += s.Cell(column, row).glyph;
    return text;
}

// Types a key, then waits until the screen shows its result.
[[nodiscard]] bool Press(PtySession& s, std::string_view key, const std::function<bool()>& shown) {
    s.Key(key);
    if (s.WaitFor(shown, 5000ms)) return true;
    ADD_FAILURE() << "no result of " << key << " on screen\n" << s.Dump();
    return false;
}

bool WindowShows(const PtySession& s, const std::vector<ShownRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = 2 + static_cast<int>(i);
        if (s.RowText(row) != rows[i].text || s.RowAttributes(row) != s.AsShown(row, rows[i].attributes)) return false;
    }
    return true;
}

// Waits for the text window (rows 2 to 19) to show `rows`, and names every row that differs.
void ExpectWindow(PtySession& s, const std::vector<ShownRow>& rows) {
    ASSERT_EQ(rows.size(), 18u);
    s.WaitFor([&] { return WindowShows(s, rows); }, 5000ms);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = 2 + static_cast<int>(i);
        SCOPED_TRACE("screen row " + std::to_string(row));
        EXPECT_EQ(s.RowText(row), rows[i].text);
        EXPECT_EQ(s.RowAttributes(row), s.AsShown(row, rows[i].attributes));
    }
}

// ---- Ends

TEST(ReaderEnds, FatalScreenStaysOnTheTerminalWithTheCursorAndModesBack) {
    struct Case {
        const char* name;
        void (*make)(const IssueFolder&);
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"no catalogue", [](const IssueFolder& issue) { issue.Write("LOADING.NOW", CrLf({"Laddar"})); },
         {"Ett allvarligt fel har uppstått! Antingen kan inte filen LUMORA.CFG hittas",
          "alls eller så är det ett syntax fel i den!"}},
        {"no loading screen",
         [](const IssueFolder& issue) {
             WriteSmallIssue(issue);
             std::filesystem::remove(issue.Path() / "LOADING.NOW");
         },
         {"Hittar inte LOADING.NOW!"}},
        {"the second entry's file is missing",
         [](const IssueFolder& issue) {
             WriteSmallIssue(issue);
             std::filesystem::remove(issue.Path() / "ARTIKEL2.TXT");
         },
         {"Alla filer som behövs existerar inte!"}},
        {"a kind number above 3",
         [](const IssueFolder& issue) {
             WriteSmallIssue(issue);
             issue.Write("LUMORA.CFG", CrLf({"Nummer", "Bo Ek", "[END]", "Titel", "ARTIKEL1.TXT", "1", "4"}));
         },
         {"En felaktig typ är definerad i LUMORA.CFG."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        c.make(issue);
        PtySession s(issue.Reader());
        ExpectExit(s, 0);
        ExpectTerminalRestored(s);
        const int row = RowOf(s, c.message);
        ASSERT_NE(row, 0) << s.Dump();
        const int emptyRow = row + static_cast<int>(c.message.size());
        EXPECT_EQ(s.TrimmedRowText(emptyRow), "") << s.Dump();
        // The shell's prompt comes below the empty line, not over the message.
        EXPECT_GT(s.CursorRow(), emptyRow) << s.Dump();
        for (int other = 1; other <= s.Rows(); ++other) {
            if (other < row || other > emptyRow) {
                EXPECT_EQ(s.TrimmedRowText(other), "") << "row " << other << "\n" << s.Dump();
            }
        }
    }
}

TEST(ReaderEnds, NumberLineWithoutANumberStopsWith106OnOneLine) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    issue.Write("LUMORA.CFG", CrLf({"Nummer", "Bo Ek", "[END]", "Titel", "ARTIKEL1.TXT", "1", "x"}));
    PtySession s(issue.Reader());
    ExpectExit(s, 106);
    ExpectTerminalRestored(s);
    const std::vector<int> reportRows = e2e::RowsShowing(s, "106");
    ASSERT_EQ(reportRows.size(), 1u) << s.Dump();
    EXPECT_NE(s.RowText(reportRows[0]).find("LUMORA.CFG"), std::string::npos) << s.Dump();
}

// ---- The main screen

TEST(ReaderMainScreen, TitleLineAndInfoPanelInTheirColoursWithATickingClock) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    PtySession s(issue.Reader());
    WaitForMainScreen(s);

    const std::string clock = Cells(s, 21, 67, 74);
    ASSERT_EQ(clock.size(), 8u) << s.Dump();
    for (std::size_t i = 0; i < clock.size(); ++i) {
        if (i == 2 || i == 5) {
            EXPECT_EQ(clock[i], ':') << clock;
        } else {
            EXPECT_TRUE(clock[i] >= '0' && clock[i] <= '9') << clock;
        }
    }

    const std::string bars = Repeat("═", 14);
    const std::vector<ShownRow> expected = {
        {Padded(std::string(magazineTitle)), Attributes({{80, 0x4F}})},
        {" ╔" + Repeat("═", 32) + "─ F1 Hjälp ─═══╦" + Repeat("═", 12) + "╦" + bars + "╗  ",
         Attributes({{1, 0x07}, {34, 0x01}, {10, 0x0C}, {33, 0x01}, {2, 0x07}})},
        {" ║ " + std::string(firstAuthor) + std::string(24, ' ') + "║    1  ║    Text    ║   " + clock + "   ║  ",
         Attributes({{1, 0x07}, {2, 0x01}, {14, 0x0E}, {24, 0x01}, {3, 0x01}, {3, 0x0E}, {2, 0x01}, {1, 0x01},
                     {4, 0x01}, {4, 0x0E}, {4, 0x01}, {1, 0x01}, {3, 0x01}, {8, 0x0E}, {3, 0x01}, {1, 0x01}, {2, 0x07}})},
        {" ╠" + Repeat("═", 39) + "╩" + Repeat("═", 7) + "╩" + Repeat("═", 12) + "╩" + bars + "╣  ",
         Attributes({{1, 0x07}, {77, 0x01}, {2, 0x07}})},
        {" ║ " + std::string(firstTitle) + std::string(53, ' ') + "║  ",
         Attributes({{1, 0x07}, {2, 0x01}, {21, 0x0E}, {53, 0x01}, {1, 0x01}, {2, 0x07}})},
        {" ╚" + Repeat("═", 75) + "╝  ", Attributes({{1, 0x07}, {77, 0x01}, {2, 0x07}})},
        {Padded(""), Attributes({{80, 0x07}})},
    };
    const int rows[] = {1, 20, 21, 22, 23, 24, 25};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("screen row " + std::to_string(rows[i]));
        EXPECT_EQ(s.RowText(rows[i]), expected[i].text);
        EXPECT_EQ(s.RowAttributes(rows[i]), s.AsShown(rows[i], expected[i].attributes));
    }

    EXPECT_TRUE(s.WaitFor([&] { return Cells(s, 21, 67, 74) != clock; }, 2500ms))
        << "the clock stood at " << clock << "\n" << s.Dump();
    EXPECT_EQ(s.RowAttributes(21).substr(2 * 66, 16), Attributes({{8, 0x0E}}));
}

// ---- Articles and help

TEST(ReaderArticle, MarkedTextShowsItsColoursAfterScrollingAndOnTheLastPage) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    PtySession s(issue.Reader());
    WaitForMainScreen(s);

    std::vector<ShownRow> firstPage = {{Padded("Första raden är gul"), Attributes({{75, 0x0E}, {5, 0x07}})}};
    for (int n = 2; n <= 9; ++n) firstPage.push_back(PlainRow(n, 0x0E));
    firstPage.push_back({Padded("Mitt i raden byter den till vitt på blått"), Attributes({{13, 0x0E}, {62, 0x1F}, {5, 0x07}})});
    for (int n = 11; n <= 18; ++n) firstPage.push_back(PlainRow(n, 0x1F));
    {
        SCOPED_TRACE("first page");
        ExpectWindow(s, firstPage);
    }

    // Down: line 19 comes in on the bottom row. Its code sets the colour from column 1; the
    // columns after its 75 written ones keep the blank the scroll opened, in the colour the page
    // left (bright white on blue).
    std::vector<ShownRow> afterDown(firstPage.begin() + 1, firstPage.end());
    afterDown.push_back({Padded("Ljusgrått på rött från början"), Attributes({{75, 0x47}, {5, 0x1F}})});
    s.Key("Down");
    {
        SCOPED_TRACE("after Down");
        ExpectWindow(s, afterDown);
    }

    // End: lines 29 to 46 on a fresh page, starting in the colour of line 19's code.
    std::vector<ShownRow> lastPage = {PlainRow(29, 0x47), PlainRow(30, 0x47)};
    lastPage.push_back({Padded("Här blir det grönt"), Attributes({{4, 0x47}, {71, 0x0A}, {5, 0x07}})});
    for (int n = 32; n <= 39; ++n) lastPage.push_back(PlainRow(n, 0x0A));
    lastPage.push_back({Padded("Gult på rött"), Attributes({{75, 0x4E}, {5, 0x07}})});
    for (int n = 41; n <= articleLines; ++n) lastPage.push_back(PlainRow(n, 0x4E));
    s.Key("End");
    {
        SCOPED_TRACE("after End");
        ExpectWindow(s, lastPage);
    }
}

TEST(ReaderHelp, HelpScreenAndAnyKeyPutsTheScreenBack) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    PtySession s(issue.Reader());
    WaitForMainScreen(s);
    ASSERT_TRUE(s.Settle(200ms));
    const std::vector<std::string> before = ScreenWithoutClock(s);

    const std::string prompt = "Tryck på någon tangent för att återgå";
    ASSERT_TRUE(Press(s, "F1", [&] { return s.TrimmedRowText(25) == prompt; }));
    ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(2).starts_with("╔"); }, 5000ms)) << s.Dump();
    const std::string box = Attributes({{80, 0x4E}});
    const ShownRow help[] = {
        {"╔" + Repeat("═", 78) + "╗", box},
        {Padded("║ Home      Hoppa till början av aktuell artikel", 79) + "║", box},
        {" ║ Författarens namn" + std::string(21, ' ') + "║ ArtNr ║    Typ     ║     Tid      ║  ",
         Attributes({{1, 0x07}, {2, 0x01}, {17, 0x0E}, {21, 0x01}, {2, 0x01}, {5, 0x0E}, {2, 0x01}, {4, 0x01},
                     {3, 0x0E}, {5, 0x01}, {1, 0x01}, {5, 0x01}, {3, 0x0E}, {6, 0x01}, {1, 0x01}, {2, 0x0A}})},
        {Padded(prompt), Attributes({{37, 0x09}, {43, 0x0A}})},
    };
    const int rows[] = {2, 3, 20, 25};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("help row " + std::to_string(rows[i]));
        EXPECT_EQ(s.RowText(rows[i]), help[i].text);
        EXPECT_EQ(s.RowAttributes(rows[i]), s.AsShown(rows[i], help[i].attributes));
    }

    // An extended key closes the help and goes no further: Down would scroll the article.
    s.Key("Down");
    s.WaitFor([&] { return ScreenWithoutClock(s) == before; }, 5000ms);
    ASSERT_TRUE(s.Settle(200ms));
    const std::vector<std::string> after = ScreenWithoutClock(s);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "screen row " << i + 1;
    }
}

// ---- The exit dialogue and the files

const std::string exitPrompt = "Tryck på ESC för att avsluta eller någon annan tangent för att fortsätta.";
const std::string saveQuestion = "Du har ändrat färginställningarna. Vill du spara dem i filen LUMORA.CLR?";
const std::vector<std::string> banner = {"Lumora - Version 1.0.", "Fri programvara, skriven för Lumora-projektet."};

// The cursor must be visible after the end even where leaving the alternate screen brings back
// a saved cursor state that a one-line scroll (sc, csr, rc) overwrote: libvterm keeps one slot,
// visibility included, for DECSC and the alternate screen alike.
void ExpectBannerAfterTheEnd(PtySession& s) {
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
    const int row = RowOf(s, banner);
    ASSERT_NE(row, 0) << s.Dump();
    EXPECT_EQ(s.TrimmedRowText(row + 2), "") << s.Dump();
    EXPECT_GT(s.CursorRow(), row + 1) << s.Dump();
}

TEST(ReaderExit, ChangedColourSavedWithEnterThenTheBanner) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    PtySession s(issue.Reader());
    WaitForMainScreen(s);

    const std::string greenFrame = Attributes({{1, 0x07}, {77, 0x02}, {2, 0x07}});
    ASSERT_TRUE(Press(s, "F2", [&] { return s.RowAttributes(24) == s.AsShown(24, greenFrame); }));
    ASSERT_TRUE(Press(s, "Esc", [&] { return s.TrimmedRowText(25) == " " + exitPrompt; }));
    ASSERT_TRUE(Press(s, "Esc", [&] { return s.TrimmedRowText(2) == saveQuestion; }));
    EXPECT_FALSE(issue.Has("LUMORA.CLR"));
    s.Key("Enter");
    ExpectBannerAfterTheEnd(s);
    EXPECT_EQ(issue.Read("LUMORA.CLR"), "2\r\n14\r\n12\r\n79\r\n");
}

TEST(ReaderExit, AnyOtherAnswerToThePromptGoesBackToTheLoop) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    PtySession s(issue.Reader());
    WaitForMainScreen(s);
    const std::string windowBefore = s.RowText(2);

    ASSERT_TRUE(Press(s, "Esc", [&] { return s.TrimmedRowText(25) == " " + exitPrompt; }));
    // Right answers the prompt and is used up there: the selection stays on entry 1.
    ASSERT_TRUE(Press(s, "Right", [&] { return s.TrimmedRowText(25).empty(); }));
    ASSERT_TRUE(s.Settle(200ms));
    EXPECT_EQ(Cells(s, 21, 45, 47), "  1") << s.Dump();
    EXPECT_EQ(s.RowText(2), windowBefore);
    // The loop goes on.
    const std::string secondTitle = " ║ Utan färger" + std::string(63, ' ') + "║";
    ASSERT_TRUE(Press(s, "Right", [&] { return Cells(s, 21, 45, 47) == "  2" && s.TrimmedRowText(23) == secondTitle; }));
    EXPECT_EQ(s.RowText(2), windowBefore);
    EXPECT_TRUE(s.Running());
}

TEST(ReaderFiles, BrowsingPagingHelpAndColourKeysWriteNothingWhenTheSaveIsDeclined) {
    IssueFolder issue;
    WriteSmallIssue(issue);
    const auto before = issue.Snapshot();
    PtySession s(issue.Reader());
    WaitForMainScreen(s);

    auto entry = [&](const char* number) { return [&s, number] { return Cells(s, 21, 45, 47) == number; }; };
    auto top = [&](const std::string& text) { return [&s, text] { return s.TrimmedRowText(2) == text; }; };
    const std::string first = "Första raden är gul";
    ASSERT_TRUE(Press(s, "Right", entry("  2")));
    ASSERT_TRUE(Press(s, "Enter", top("^014Inga koder verkar i denna text")));
    ASSERT_TRUE(Press(s, "Left", entry("  1")));
    ASSERT_TRUE(Press(s, "Enter", top(first)));
    ASSERT_TRUE(Press(s, "Down", top("Rad 02")));
    ASSERT_TRUE(Press(s, "Up", top(first)));
    ASSERT_TRUE(Press(s, "PageDown", top("Ljusgrått på rött från början")));
    ASSERT_TRUE(Press(s, "PageUp", top(first)));
    ASSERT_TRUE(Press(s, "End", top("Rad 29")));
    ASSERT_TRUE(Press(s, "Home", top(first)));
    ASSERT_TRUE(Press(s, "F1", [&] { return s.TrimmedRowText(25) == "Tryck på någon tangent för att återgå"; }));
    ASSERT_TRUE(Press(s, "Enter", [&] { return s.TrimmedRowText(25).empty() && s.TrimmedRowText(2) == first; }));
    ASSERT_TRUE(Press(s, "F2", [&] { return s.RowAttributes(24).substr(2, 2) == "02"; }));
    ASSERT_TRUE(Press(s, "F5", [&] { return s.RowAttributes(23).substr(6, 2) == "0D"; }));
    ASSERT_TRUE(Press(s, "F8", [&] { return s.RowAttributes(1) == s.AsShown(1, Attributes({{80, 0x50}})); }));
    ASSERT_TRUE(Press(s, "Esc", [&] { return s.TrimmedRowText(25) == " " + exitPrompt; }));
    ASSERT_TRUE(Press(s, "Esc", [&] { return s.TrimmedRowText(2) == saveQuestion; }));
    s.Type("n");
    ExpectBannerAfterTheEnd(s);
    EXPECT_EQ(issue.Snapshot(), before);
}

}  // namespace
