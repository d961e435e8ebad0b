// The tour: the reader's own screens, page by page and entry by entry, taken with its own keys.
#include "exporter/screen_tour.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/issue.h"
#include "support/fakes.h"
#include "support/memory_file_system.h"

namespace {

using exporter::IssueScreens;
using testing_support::CrLfLines;
using testing_support::MemoryFileSystem;
using testing_support::TrimmedRow;

constexpr platform::TimeOfDay noon{12, 0, 0, 0};

// The issue of the reader's scenario tests: "Testnummer", authors Anna and Bo; 1 a text of
// `lines` lines by Anna (kind `firstKind`), 2 a plain text by Bo, 3 a picture, 4 a program with
// no author, 5 an entry of kind -1. Its loading screen has a colour code.
MemoryFileSystem MakeIssue(int lines = 40, int firstKind = 0) {
    testing_support::TestReader reader;
    control_testing::MakeIssue(reader, lines, firstKind);
    reader.files.files["LOADING.NOW"] = "^030Laddar\r\n";
    return reader.files;
}

bool TextWindowBlank(const platform::CellScreen& screen) {
    for (int row = 2; row <= 19; ++row) {
        if (!TrimmedRow(screen, row).empty()) return false;
    }
    return true;
}

TEST(ScreenTour, TakesEveryScreenOfTheIssueAsTheReaderShowsIt) {
    MemoryFileSystem files = MakeIssue();
    const auto before = files.files;
    const IssueScreens issue = exporter::TakeScreens(files, noon).value();

    EXPECT_EQ(issue.title, "Testnummer");
    EXPECT_NE(TrimmedRow(issue.mainScreen, 1).find("Testnummer"), std::string::npos);
    EXPECT_EQ(TrimmedRow(issue.mainScreen, 2), "Rad 1");
    EXPECT_EQ(TrimmedRow(issue.helpScreen, 25), "Tryck på någon tangent för att återgå");
    EXPECT_EQ(TrimmedRow(issue.loadingScreen, 1), "Laddar");
    EXPECT_EQ(issue.loadingScreen.AttributeAt(1, 1), 30);

    ASSERT_EQ(issue.entries.size(), 5u);
    const std::vector<std::string_view> titles = {"F\x94rsta artikeln", "Andra artikeln", "Bilden", "Programmet", "Trasig"};
    const std::vector<std::string_view> authors = {"Anna", "Bo", "Anna", "", "Bo"};
    const std::vector<std::int16_t> kinds = {0, 1, 2, 3, -1};
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(issue.entries[i].number, static_cast<std::int16_t>(i + 1));
        EXPECT_EQ(issue.entries[i].title, titles[i]);
        EXPECT_EQ(issue.entries[i].author, authors[i]);
        EXPECT_EQ(issue.entries[i].kind, kinds[i]);
    }
    // The picture and the program: the main screen after their run, their own panel, the text
    // window empty. The entry of no kind opens nothing: the last text stays in the window.
    for (std::size_t i : {2u, 3u}) {
        ASSERT_EQ(issue.entries[i].screens.size(), 1u);
        EXPECT_TRUE(TextWindowBlank(issue.entries[i].screens[0]));
        EXPECT_NE(TrimmedRow(issue.entries[i].screens[0], 23).find(titles[i]), std::string::npos);
    }
    ASSERT_EQ(issue.entries[4].screens.size(), 1u);
    EXPECT_TRUE(TextWindowBlank(issue.entries[4].screens[0]));  // the program's run emptied it
    EXPECT_NE(TrimmedRow(issue.entries[4].screens[0], 23).find("Trasig"), std::string::npos);
    ASSERT_EQ(issue.entries[1].screens.size(), 1u);
    EXPECT_EQ(TrimmedRow(issue.entries[1].screens[0], 2), "Andra texten");

    // Nothing in the issue was written, created or removed.
    EXPECT_EQ(files.files, before);
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.OpenHandles(), 0u);
}

TEST(ScreenTour, ATextGivesItsFirstPageAndOneForEachPageDown) {
    struct Case {
        std::string_view name;
        int lines;
        std::vector<std::string> firstRows;  // row 2 of each page
        std::string lastRow;                 // row 19 of the last page
    };
    const Case cases[] = {
        {"one line", 1, {"Rad 1"}, ""},
        {"exactly one page", 18, {"Rad 1"}, "Rad 18"},
        {"one line more: the last page ends on it", 19, {"Rad 1", "Rad 2"}, "Rad 19"},
        {"a full second page", 36, {"Rad 1", "Rad 19"}, "Rad 36"},
        {"40 lines: next page, then the last page", 40, {"Rad 1", "Rad 19", "Rad 23"}, "Rad 40"},
        {"the store's 500 lines", 600, {}, "Rad 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = MakeIssue(c.lines);
        const IssueScreens issue = exporter::TakeScreens(files, noon).value();
        const auto& pages = issue.entries[0].screens;
        if (c.firstRows.empty()) {
            EXPECT_EQ(pages.size(), 28u);  // 27 pages of 18 lines, then the last page
        } else {
            ASSERT_EQ(pages.size(), c.firstRows.size());
            for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(TrimmedRow(pages[i], 2), c.firstRows[i]);
        }
        EXPECT_EQ(TrimmedRow(pages.back(), 19), c.lastRow);
    }
}

TEST(ScreenTour, AFirstPictureOrProgramRunsOnceAtStartUp) {
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        MemoryFileSystem files = MakeIssue(40, kind);
        const IssueScreens issue = exporter::TakeScreens(files, noon).value();
        ASSERT_EQ(issue.entries[0].screens.size(), 1u);
        EXPECT_EQ(issue.entries[0].screens[0].Bytes(), issue.mainScreen.Bytes());
        EXPECT_TRUE(TextWindowBlank(issue.mainScreen));
        EXPECT_EQ(TrimmedRow(issue.loadingScreen, 1), "Laddar");
    }
}

TEST(ScreenTour, AnIssueOfTextsAloneStillGetsItsLoadingScreen) {
    MemoryFileSystem files;
    files.files["LUMORA.CFG"] = CrLfLines({"Bara text", "Anna", "[END]", "Ett", "A.TXT", "1", "0"});
    files.files["LOADING.NOW"] = "^014Laddar\r\nnu\r\n";
    files.files["A.TXT"] = "Hej\r\n";
    const IssueScreens issue = exporter::TakeScreens(files, noon).value();
    EXPECT_EQ(TrimmedRow(issue.loadingScreen, 1), "Laddar");
    EXPECT_EQ(TrimmedRow(issue.loadingScreen, 2), "nu");
    EXPECT_EQ(issue.loadingScreen.AttributeAt(1, 2), 14);
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(TrimmedRow(issue.loadingScreen, row), "") << row;
}

TEST(ScreenTour, AFatalErrorScreenIsReportedWithItsText) {
    MemoryFileSystem files = MakeIssue();
    files.files.erase("LOADING.NOW");
    const exporter::ExportResult<IssueScreens> taken = exporter::TakeScreens(files, noon);
    ASSERT_FALSE(taken) << "no error";
    EXPECT_TRUE(taken.error().ofTheIssue);
    EXPECT_EQ(taken.error().error.message, "the issue cannot be read: Hittar inte LOADING.NOW!");
}

// A file the reader cannot read ends it with a run-time error: its report is the reason, without
// the reader's name (the export's front puts its own and the issue's in front).
TEST(ScreenTour, ARunTimeErrorIsReportedAsTheReaderReportsIt) {
    MemoryFileSystem files = MakeIssue();
    files.failOpenNumber = 3;  // the third file the reader opens: the catalogue
    const exporter::ExportResult<IssueScreens> taken = exporter::TakeScreens(files, noon);
    ASSERT_FALSE(taken) << "no error";
    EXPECT_TRUE(taken.error().ofTheIssue);
    EXPECT_EQ(taken.error().error.code, 5);
    EXPECT_EQ(taken.error().error.message, "run-time error 5 (access denied) in LUMORA.CFG");
}

}  // namespace
