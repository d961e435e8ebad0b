// Issues as DOS made them, on a terminal: file names in other letter cases than the catalogue's,
// folders written with backslashes, names an unpacker wrote in UTF-8, and the colour file of any
// letter case.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

namespace {

using e2e::CrLf;
using e2e::IssueFolder;
using e2e::PtySession;

constexpr const char* issueTitle = "Nummer 13";
const std::string exitPrompt = "Tryck på ESC för att avsluta eller någon annan tangent för att fortsätta.";
const std::string saveQuestion = "Du har ändrat färginställningarna. Vill du spara dem i filen LUMORA.CLR?";

struct Entry {
    std::string title;
    std::string file;  // as the catalogue names it
};

// A catalogue of plain-text entries by one author.
std::string Catalogue(const std::vector<Entry>& entries) {
    std::vector<std::string> lines = {issueTitle, "Anna", "[END]"};
    for (const Entry& e : entries) lines.insert(lines.end(), {e.title, e.file, "1", "1"});
    return CrLf(lines);
}

// Waits until the main screen shows entry `number` and the text window begins with `text`.
void ExpectEntryShowing(PtySession& s, int number, const std::string& text) {
    std::string shown = std::to_string(number);
    shown.insert(0, 3 - shown.size(), ' ');
    EXPECT_TRUE(s.WaitFor([&] {
        return s.TrimmedRowText(1) == issueTitle && s.TrimmedRowText(2) == text && s.RowText(21).substr(48, 3) == shown;
    })) << "entry " << number << " should show '" << text << "'\n" << s.Dump();
}

// Opens the next entry with Right and Enter.
void OpenNext(PtySession& s, int number, const std::string& text) {
    s.Key("Right");
    s.Key("Enter");
    ExpectEntryShowing(s, number, text);
}

// ESC, ESC, and for changed colours `answer` to the save question: the banner and an orderly end.
void Quit(PtySession& s, const char* answer = nullptr) {
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText(exitPrompt, 25)) << s.Dump();
    s.Key("Esc");
    if (answer != nullptr) {
        ASSERT_TRUE(s.WaitForText(saveQuestion, 2)) << s.Dump();
        s.Type(answer);
    }
    ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
    EXPECT_TRUE(e2e::ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
    e2e::ExpectTerminalRestored(s);
}

TEST(DosNames, ACatalogueInOtherLetterCasesThanItsFilesOpensEveryEntry) {
    IssueFolder folder;
    folder.Write("LUMORA.CFG", Catalogue({{"Valkommen", "valkomst.txt"},
                                          {"Artikel 1", "TEXTER\\Art1.txt"},
                                          {"Forord", "bilagor\\F\x94rord.TXT"}}));
    folder.Write("LOADING.NOW", CrLf({"Laddar"}));
    folder.Write("VALKOMST.TXT", CrLf({"Valkommen till numret"}));
    folder.Write("TEXTER/ART1.TXT", CrLf({"Den forsta artikeln"}));
    // Unpacked on Unix: the folder in lower case, the name in UTF-8 ("ö" for the catalogue's 0x94).
    folder.Write("bilagor/F\xC3\xB6rord.txt", CrLf({"Forordet"}));
    const auto before = folder.Snapshot();

    PtySession s(folder.Reader());
    ExpectEntryShowing(s, 1, "Valkommen till numret");
    OpenNext(s, 2, "Den forsta artikeln");
    OpenNext(s, 3, "Forordet");
    Quit(s);
    EXPECT_EQ(folder.Snapshot(), before);
}

TEST(DosNames, TheExactSpellingWinsThenTheFirstInByteOrder) {
    IssueFolder folder;
    folder.Write("LUMORA.CFG", Catalogue({{"Versaler", "ART1.TXT"}, {"Gemener", "art1.txt"}, {"Ingen exakt", "aRT1.txt"}}));
    folder.Write("LOADING.NOW", CrLf({"Laddar"}));
    folder.Write("ART1.TXT", CrLf({"Filen ART1.TXT"}));
    folder.Write("art1.txt", CrLf({"Filen art1.txt"}));
    folder.Write("Art1.txt", CrLf({"Filen Art1.txt"}));

    PtySession s(folder.Reader());
    ExpectEntryShowing(s, 1, "Filen ART1.TXT");
    OpenNext(s, 2, "Filen art1.txt");
    // Three names match without case; "ART1.TXT" comes first in byte order.
    OpenNext(s, 3, "Filen ART1.TXT");
    Quit(s);
}

TEST(DosNames, AnIssueOfLowerCaseNamesReadsAndReplacesItsOwnColourFile) {
    IssueFolder folder;
    folder.Write("lumora.cfg", Catalogue({{"Ett", "ART1.TXT"}, {"Tva", "TEXTER\\ART2.TXT"}}));
    folder.Write("loading.now", CrLf({"Laddar"}));
    folder.Write("art1.txt", CrLf({"Artikel ett"}));
    folder.Write("texter/art2.txt", CrLf({"Artikel tva"}));
    // The title line white on blue (31) instead of white on red.
    folder.Write("lumora.clr", CrLf({"1", "14", "12", "31"}));

    PtySession s(folder.Reader());
    ExpectEntryShowing(s, 1, "Artikel ett");
    std::string whiteOnBlue;
    for (int i = 0; i < 80; ++i) whiteOnBlue += "1F";
    EXPECT_EQ(s.RowAttributes(1), s.AsShown(1, whiteOnBlue)) << s.Dump();
    OpenNext(s, 2, "Artikel tva");
    s.Key("F2");  // the frame one colour up: 2
    ASSERT_TRUE(s.WaitFor([&] { return s.RowAttributes(24).substr(2, 2) == "02"; })) << s.Dump();
    Quit(s, "\r");

    // The same file, under its own name, holds the new colours; no second colour file.
    EXPECT_EQ(folder.Read("lumora.clr"), CrLf({"2", "14", "12", "31"}));
    const std::map<std::string, std::string> files = folder.Snapshot();
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.first);
    EXPECT_EQ(names, (std::vector<std::string>{"art1.txt", "loading.now", "lumora.cfg", "lumora.clr", "texter/art2.txt"}));
}

TEST(DosNames, AFileReallyMissingEndsOnTheSameFatalScreen) {
    IssueFolder folder;
    folder.Write("lumora.cfg", Catalogue({{"Ett", "valkomst.txt"}}));
    folder.Write("loading.now", CrLf({"Laddar"}));
    folder.Write("VALKOMST.TX", CrLf({"Nastan"}));
    PtySession s(folder.Reader());
    ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
    EXPECT_TRUE(e2e::ScreenShows(s, "Alla filer som behövs existerar inte!")) << s.Dump();
    e2e::ExpectTerminalRestored(s);
}

}  // namespace
