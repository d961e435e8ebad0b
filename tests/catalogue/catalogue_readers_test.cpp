// The catalogue readers over small catalogues in memory: the fatal screens, the limits, the
// line rules, the number fields and the file-name lookup, with no handle left open.
#include "catalogue/catalogue_readers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fatal_error.h"
#include "system/reader_end.h"
#include "support/fakes.h"
#include "support/issue_builder.h"

namespace {

using core::FatalError;
using testing_support::CrLfLines;
using testing_support::Ending;
using testing_support::RunUntilEnd;
using testing_support::TestReader;
using testing_support::TrimmedRow;
using How = Ending::How;

using Entry = testing_support::IssueEntry;

// An issue: the catalogue's lines, and LOADING.NOW and every entry's file present.
struct Issue : testing_support::IssueBuilder {
    std::vector<std::string> Lines() const { return CatalogueLines(); }
    std::string Bytes() const { return Catalogue(); }
    // Takes the catalogue's bytes apart from the builder's entries, so a test can install a
    // damaged catalogue while the files of the entries are still put in place.
    void Install(TestReader& t, const std::string& bytes) const { IssueBuilder::Install(t.files, bytes); }
    void Install(TestReader& t) const { Install(t, Bytes()); }
};

// Numbers start at 1, as the slots of authorNames do. \x94 is the single byte for ö in the DOS
// character set, which the loader is expected to hand on unchanged.
std::vector<std::string> Authors(int count) {
    std::vector<std::string> names;
    for (int a = 1; a <= count; ++a) names.push_back("F\x94rfattare " + std::to_string(a));
    return names;
}

// The kind runs through 1, 2, 3, 0 by n % 4, so all four valid kinds occur: entry 6 is "Artikel
// 6", ART6.TXT, author 1, kind 2. Author 1 needs an issue with at least one author.
std::vector<Entry> Entries(int count) {
    std::vector<Entry> entries;
    for (int n = 1; n <= count; ++n) {
        entries.push_back({"Artikel " + std::to_string(n), "ART" + std::to_string(n) + ".TXT", "1", std::to_string(n % 4)});
    }
    return entries;
}

enum class Reader { Check, Load, Find };

// Lets one table of cases drive all three readers. Find looks up the entry in currentArticle, so
// the caller sets that first.
void RunReader(TestReader& t, Reader which) {
    switch (which) {
    case Reader::Check: catalogue::CheckFiles(t.reader); break;
    case Reader::Load: catalogue::LoadCatalogue(t.reader); break;
    case Reader::Find: catalogue::FindArticleFile(t.reader); break;
    }
}

// The message lines of each fatal screen, as they appear on screen.
std::vector<std::string> MessageOf(FatalError which) {
    // The texts are UTF-8, as the screen's dump is, not the DOS bytes used in catalogue lines. The
    // number of lines counts too: ExpectFatalScreen derives the cursor's row from it.
    switch (which) {
    case FatalError::BadAuthorNumber: return {"Ett fel har uppstått i samband med författar-deklarationerna i LUMORA.CFG."};
    case FatalError::TooManyAuthors: return {"För många författare är angivna, programmet ger bara stöd för 20 stycken!"};
    case FatalError::CatalogueUnreadable:
        return {"Ett allvarligt fel har uppstått! Antingen kan inte filen LUMORA.CFG hittas",
                "alls eller så är det ett syntax fel i den!"};
    case FatalError::BadKind: return {"En felaktig typ är definerad i LUMORA.CFG."};
    case FatalError::FilesMissing: return {"Alla filer som behövs existerar inte!"};
    case FatalError::LoadingScreenMissing: return {"Hittar inte LOADING.NOW!"};
    }
    return {};
}

// Something on screen in another colour and a hidden cursor, as the reader has them at start-up.
void DirtyScreen(TestReader& t) {
    // Gives the fatal screen something to undo. Without the old text, the odd attribute and the
    // hidden cursor, a reader that neither clears the screen nor shows the cursor could still
    // pass.
    auto& screen = t.screen();
    screen.currentAttribute = 0x4F;
    screen.MoveCursor(10, 5);
    screen.WriteText("Gammal text");
    screen.SetCursorShape(1, 0);
}

// Counts characters by leaving out UTF-8 continuation bytes, those of the form 10xxxxxx. An ö is
// C3 B6: C3 counts, B6 does not, so "för" is four bytes but three columns.
std::size_t Glyphs(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

// The whole screen of a fatal error: the message from the top-left in attribute 7 on a cleared
// screen, an empty line, the cursor visible below it; the reader ended with code 0 and the
// catalogue closed.
void ExpectFatalScreen(TestReader& t, const Ending& ending, FatalError which) {
    // A fatal screen is an orderly end of the program, unlike the RunTimeStop that a failing read
    // or a malformed number gives.
    EXPECT_EQ(ending.how, How::ProgramEnd);
    EXPECT_EQ(ending.code, 0);
    const std::vector<std::string> message = MessageOf(which);
    std::string expected;
    for (int row = 1; row <= platform::CellScreen::rows; ++row) {
        // Rows count from 1 and the message from 0; a row below the message is expected blank.
        const std::string text = static_cast<std::size_t>(row) <= message.size() ? message[static_cast<std::size_t>(row - 1)] : "";
        // Padding goes by characters, not bytes, since a row with å, ä or ö has more than 80 bytes
        // for its 80 columns.
        expected += text + std::string(80 - Glyphs(text), ' ') + "\n";
    }
    // The dump's second half holds the attributes, two hexadecimal digits a cell. All must be 07,
    // so one cell left in the 4F of DirtyScreen fails the comparison.
    for (int row = 1; row <= platform::CellScreen::rows; ++row) {
        for (int column = 1; column <= 80; ++column) expected += "07";
        expected += "\n";
    }
    const auto& screen = t.screen();
    EXPECT_EQ(screen.Dump(), expected);
    EXPECT_TRUE(screen.CursorVisible());
    // One empty row stands between message and cursor: a message of one line puts the cursor on
    // row 3, the two lines of CatalogueUnreadable put it on row 4.
    EXPECT_EQ(screen.ScreenCursorRow(), static_cast<int>(message.size()) + 2);
    EXPECT_EQ(screen.ScreenCursorColumn(), 1);
    EXPECT_EQ(t.files.OpenHandles(), 0u);
}

// Loads after the start-up check; both must return.
void CheckAndLoad(TestReader& t) {
    // ASSERT_EQ leaves this helper at the first failure, so the load runs only after a check that
    // returned.
    ASSERT_EQ(RunUntilEnd([&] { catalogue::CheckFiles(t.reader); }).how, How::Returned);
    ASSERT_EQ(RunUntilEnd([&] { catalogue::LoadCatalogue(t.reader); }).how, How::Returned);
    EXPECT_EQ(t.files.OpenHandles(), 0u);
}

// Runs the real lookup and returns the name it left in the state. This changes currentArticle and
// loadedArticle, so a test that looks at the values set by the loader does so before calling it.
std::string FileNameOf(TestReader& t, int entry) {
    t.state().currentArticle = static_cast<std::int16_t>(entry);
    const Ending found = RunUntilEnd([&] { catalogue::FindArticleFile(t.reader); });
    EXPECT_EQ(found.how, How::Returned);
    EXPECT_EQ(t.state().loadedArticle, entry);
    EXPECT_EQ(t.files.OpenHandles(), 0u);
    return t.state().articleFileName;
}

TEST(FileExists, IsTrueOnlyForAFileThatOpens) {
    TestReader t;
    t.files.files["A.TXT"] = "";
    t.files.files[""] = "";  // even a file system that would open it: an empty name is no file
    t.files.files["LOCKED.TXT"] = "";
    // The file is listed but its open fails with access denied, which has to count as not
    // existing.
    t.files.unreadable["LOCKED.TXT"] = platform::dos::accessDenied;
    struct Case {
        std::string_view name;
        bool exists;
    };
    for (const Case& c : {Case{"A.TXT", true}, Case{"", false}, Case{"NONE.TXT", false}, Case{"LOCKED.TXT", false}}) {
        SCOPED_TRACE(c.name);
        // The handle is checked after each name, as the readers use the same dataFile next: a test
        // for existence that left it open would disturb them.
        EXPECT_EQ(catalogue::FileExists(t.reader, c.name), c.exists);
        EXPECT_EQ(t.files.OpenHandles(), 0u);
        EXPECT_FALSE(t.platform.dataFile.IsOpen());
    }
}

TEST(FileExists, OnTheRealFileSystemTakesReadOnlyFilesAndRefusesDirectories) {
    // mkdtemp writes the chosen name over the six X, so the pattern is an array that can be
    // changed, not a pointer to a literal.
    char pattern[] = "/tmp/lumora-catalogue-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    const std::string readOnly = (dir / "RO.TXT").string();
    // The temporary stream closes at the end of this statement, so the text is written before the
    // file loses its write permission.
    std::ofstream(readOnly) << "text";
    ::chmod(readOnly.c_str(), 0444);
    std::filesystem::create_directory(dir / "SUB");

    testing_support::DiskTestReader t;
    core::Reader& r = t.reader;
    EXPECT_TRUE(catalogue::FileExists(r, readOnly));
    EXPECT_FALSE(catalogue::FileExists(r, (dir / "SUB").string()));
    EXPECT_FALSE(catalogue::FileExists(r, (dir / "NONE.TXT").string()));
    // Here the folder in the path does not exist either, a different error from the system than a
    // file absent from an existing folder; both mean false.
    EXPECT_FALSE(catalogue::FileExists(r, (dir / "NONE" / "A.TXT").string()));
    // Removing RO.TXT needs write permission on its folder, not on the file, so the read-only mode
    // is no obstacle.
    std::filesystem::remove_all(dir);
}

TEST(CatalogueReaders, TakeAnIssueWhoseNamesAreInOtherLetterCases) {
    Issue issue;
    // The names differ from the stored files in three ways: letter case alone, a DOS backslash
    // against a slash, and Ö as the single byte \x99 against its two bytes in UTF-8.
    issue.entries = {{"Ett", "a.txt", "1", "0"}, {"Tv\x86", "TEXTER\\Art1.txt", "2", "1"}, {"Tre", "Bild\x99.prg", "1", "2"}};
    TestReader t;
    // The files are entered by hand, since Install would store them under the catalogue's own
    // spelling and nothing would be left to match.
    t.files.files["lumora.cfg"] = issue.Bytes();
    t.files.files["loading.now"] = "";
    t.files.files["A.TXT"] = "";
    t.files.files["texter/ART1.TXT"] = "";
    t.files.files["BILD\xC3\x96.PRG"] = "";  // UTF-8, as an unpacker writes it

    EXPECT_EQ(RunUntilEnd([&] {
                  catalogue::CheckFiles(t.reader);
                  catalogue::LoadCatalogue(t.reader);
              }).how,
              How::Returned);
    EXPECT_EQ(t.state().articleCount, 3);
    // The entry's name stays as the catalogue spells it; only opening finds the file.
    t.state().currentArticle = 2;
    catalogue::FindArticleFile(t.reader);
    EXPECT_EQ(t.state().articleFileName, "TEXTER\\Art1.txt");

    // One letter more or less is a file that is really missing: the same fatal screen as ever.
    t.files.files.erase("BILD\xC3\x96.PRG");
    // A file one letter short is put in place of the right one, so that a match by beginning or by
    // likeness would be noticed.
    t.files.files["BILD\xC3\x96.PR"] = "";
    ExpectFatalScreen(t, RunUntilEnd([&] { catalogue::CheckFiles(t.reader); }), FatalError::FilesMissing);
}

TEST(CatalogueReaders, EndOnTheFatalScreenOfEachFault) {
    const Issue issue;
    const std::string good = issue.Bytes();
    // alter runs after the installation and does nothing by default; it takes files away or makes
    // them unreadable for the cases whose fault lies outside the catalogue's text.
    struct Case {
        std::string_view name;
        Reader reader;
        std::optional<std::string> catalogue;  // nothing: no LUMORA.CFG
        FatalError expected;
        std::function<void(TestReader&)> alter = [](TestReader&) {};
    };
    // Some cases turn on how lines group into fours after [END]. An empty line after the last
    // entry is read as the title of one more entry, whose file name is then empty. With [END] as
    // the title, the check takes Anna as an entry's title and Bo as its file. Of two faulty
    // numbers the earlier wins: kind 4 of the first entry comes before author 9 of the second. The
    // literal "\x1A" "E" is split because E is a hexadecimal digit and would join the escape.
    const Case cases[] = {
        {"no catalogue", Reader::Check, std::nullopt, FatalError::CatalogueUnreadable},
        {"only a near spelling of the catalogue", Reader::Check, std::nullopt, FatalError::CatalogueUnreadable,
         [](TestReader& t) { t.files.files["lumora.cf"] = "T\r\n[END]\r\n"; }},
        {"a catalogue that cannot be opened", Reader::Check, good, FatalError::CatalogueUnreadable,
         [](TestReader& t) { t.files.unreadable["LUMORA.CFG"] = platform::dos::accessDenied; }},
        {"no loading screen", Reader::Check, good, FatalError::LoadingScreenMissing,
         [](TestReader& t) { t.files.files.erase("LOADING.NOW"); }},
        {"an empty catalogue", Reader::Check, "", FatalError::CatalogueUnreadable},
        {"no [END] line", Reader::Check, CrLfLines({"T", "Anna", "Bo"}), FatalError::CatalogueUnreadable},
        {"[END] as the last line", Reader::Check, CrLfLines({"T", "Anna", "[END]"}), FatalError::CatalogueUnreadable},
        {"[END] as the last line, without its line end", Reader::Check, "T\r\nAnna\r\n[END]", FatalError::CatalogueUnreadable},
        {"[END] followed by Ctrl-Z and an entry", Reader::Check, "T\r\n[END]\r\n\x1A" "E\r\nA.TXT\r\n0\r\n0\r\n",
         FatalError::CatalogueUnreadable},
        {"only lines that nearly read [END]", Reader::Check, CrLfLines({"T", "[end]", " [END]", "[END] ", "[END]\t", "E", "A.TXT", "0", "0"}),
         FatalError::CatalogueUnreadable},
        {"LF-only line ends: one single line", Reader::Check, "T\nAnna\n[END]\nE\nA.TXT\n1\n0\n", FatalError::CatalogueUnreadable},
        {"an entry's file is missing", Reader::Check, good, FatalError::FilesMissing,
         [](TestReader& t) { t.files.files.erase("B.TXT"); }},
        {"an empty line after the last entry", Reader::Check, good + "\r\n", FatalError::FilesMissing},
        {"an empty file name", Reader::Check, CrLfLines({"T", "[END]", "E", "", "0", "0"}), FatalError::FilesMissing},
        {"a title line [END]: the second author line is tested as a file name", Reader::Check,
         CrLfLines({"[END]", "Anna", "Bo", "[END]", "E", "A.TXT", "1", "0"}), FatalError::FilesMissing},
        {"load: no [END] line", Reader::Load, CrLfLines({"T", "Anna", "Bo"}), FatalError::CatalogueUnreadable},
        {"load: [END] as the last line", Reader::Load, CrLfLines({"T", "Anna", "[END]"}), FatalError::CatalogueUnreadable},
        {"load: author number one above the count", Reader::Load, CrLfLines({"T", "Anna", "Bo", "[END]", "E", "A.TXT", "3", "0"}),
         FatalError::BadAuthorNumber},
        {"load: author number 1 without authors", Reader::Load, CrLfLines({"T", "[END]", "E", "A.TXT", "1", "0"}),
         FatalError::BadAuthorNumber},
        {"load: kind 4", Reader::Load, CrLfLines({"T", "Anna", "[END]", "E", "A.TXT", "1", "4"}), FatalError::BadKind},
        {"load: the first faulty number in file order decides", Reader::Load,
         CrLfLines({"T", "Anna", "[END]", "E", "A.TXT", "1", "4", "F", "B.TXT", "9", "0"}), FatalError::BadKind},
        {"load: a faulty author number; the kind is not read", Reader::Load,
         CrLfLines({"T", "Anna", "[END]", "E", "A.TXT", "2", "4"}), FatalError::BadAuthorNumber},
        {"lookup: no [END] line", Reader::Find, CrLfLines({"T", "Anna", "Bo", "E", "A.TXT"}), FatalError::CatalogueUnreadable},
        {"lookup: [END] as the last line", Reader::Find, CrLfLines({"T", "Anna", "[END]"}), FatalError::CatalogueUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        issue.Install(t, c.catalogue.value_or(""));
        // Installing writes a catalogue in any case, here an empty one, so the case without a
        // catalogue has to remove it again. An empty catalogue is a case of its own.
        if (!c.catalogue) t.files.files.erase("LUMORA.CFG");
        c.alter(t);
        DirtyScreen(t);
        // The lookup needs a wanted entry; the check and the loader run with the same setting.
        t.state().currentArticle = 1;
        ExpectFatalScreen(t, RunUntilEnd([&] { RunReader(t, c.reader); }), c.expected);
        // A lookup that ends on the fatal screen must not mark the entry as loaded, as
        // loadedArticle decides elsewhere which kind of text is shown.
        if (c.reader == Reader::Find) {
            EXPECT_EQ(t.state().loadedArticle, 0);
        }
    }
}

TEST(CatalogueReaders, StopWithTheRunTimeErrorOfAFailingReadAndCloseTheCatalogue) {
    struct Case {
        std::string_view name;
        Reader reader;
        std::function<void(TestReader&)> fault;
        int code;
    };
    // The number of the failing open follows the order of opens in each reader: the loader opens
    // the catalogue first of all, so its fault is on open 1, while the check reaches the
    // catalogue's own reading at open 3.
    const Case cases[] = {
        {"check: the read fails", Reader::Check, [](TestReader& t) { t.files.failReadAt = 10; }, platform::dos::diskReadError},
        {"load: the read fails", Reader::Load, [](TestReader& t) { t.files.failReadAt = 10; }, platform::dos::diskReadError},
        {"lookup: the read fails", Reader::Find, [](TestReader& t) { t.files.failReadAt = 10; }, platform::dos::diskReadError},
        // The two existence tests pass; the third open, the catalogue's own, fails.
        {"check: the catalogue exists but its open fails", Reader::Check, [](TestReader& t) { t.files.failOpenNumber = 3; },
         platform::dos::accessDenied},
        {"load: the open fails", Reader::Load, [](TestReader& t) { t.files.failOpenNumber = 1; }, platform::dos::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        Issue{}.Install(t);
        t.files.readChunk = 4;
        // The second entry makes the lookup read past the first one.
        t.state().currentArticle = 2;
        // The fault is set last, after the files are in place and the other settings are made.
        c.fault(t);
        const Ending ending = RunUntilEnd([&] { RunReader(t, c.reader); });
        // A failing device is a run-time stop with a DOS code and the file's name, not the fatal
        // screen that a catalogue with bad content gets.
        EXPECT_EQ(ending.how, How::RunTimeStop);
        EXPECT_EQ(ending.code, c.code);
        EXPECT_EQ(ending.file, "LUMORA.CFG");
        // The stop leaves the reader in the middle of the file, so this shows that the handle is
        // released on that way out too.
        EXPECT_EQ(t.files.OpenHandles(), 0u);
    }
}

TEST(LoadCatalogue, FillsTheTablesAndLeavesTheSelectionAtTheFirstEntry) {
    TestReader t;
    const Issue issue;
    issue.Install(t);
    auto& s = t.state();
    // These four values differ from what the loader must leave (1, 0, 15 and true), so the checks
    // at the end show that it sets them itself.
    s.currentArticle = 5;
    s.loadedArticle = 3;
    s.textColour = 2;
    s.running = false;
    CheckAndLoad(t);
    EXPECT_EQ(s.magazineTitle, "Nummer 1");
    EXPECT_EQ(s.authorCount, 2);
    // Authors and entries are counted from 1, so that the numbers in the catalogue serve directly
    // as indexes.
    EXPECT_EQ(s.authorNames[1], "Anna");
    EXPECT_EQ(s.authorNames[2], "Bo");
    EXPECT_EQ(s.articleCount, 2);
    EXPECT_EQ(s.articleTitle[1], "Ett");
    EXPECT_EQ(s.articleTitle[2], "Tv\x86");
    EXPECT_EQ(s.articleAuthor[2], 2);
    EXPECT_EQ(s.articleKind[2], core::PlainText);
    EXPECT_EQ(s.currentArticle, 1);
    EXPECT_EQ(s.loadedArticle, 0);
    EXPECT_EQ(s.textColour, 15);
    EXPECT_TRUE(s.running);
}

TEST(LoadCatalogue, TakesUpToTwentyAuthors) {
    struct Case {
        int authors;
        bool loads;
    };
    // 20 is the last count that loads and 21 the first that ends; 0 shows that an issue without
    // authors is valid as long as its entries use author number 0.
    for (const Case& c : {Case{0, true}, Case{19, true}, Case{20, true}, Case{21, false}, Case{25, false}}) {
        SCOPED_TRACE(c.authors);
        TestReader t;
        Issue issue;
        issue.authors = Authors(c.authors);
        // The author number is held at 20 or less, so with 21 or 25 author lines the fault is
        // their count and not a number out of range.
        issue.entries = {{"E", "A.TXT", "0", "0"}, {"F", "B.TXT", std::to_string(std::min(c.authors, 20)), "3"}};
        issue.Install(t);
        // Neither the check nor the lookup limits the author lines.
        ASSERT_EQ(RunUntilEnd([&] { catalogue::CheckFiles(t.reader); }).how, How::Returned);
        // Done before the load, which ends the reader in the cases above 20; the lookup has to
        // find its entry behind 25 author lines as well.
        EXPECT_EQ(FileNameOf(t, 2), "B.TXT");

        DirtyScreen(t);
        const Ending loaded = RunUntilEnd([&] { catalogue::LoadCatalogue(t.reader); });
        if (!c.loads) {
            ExpectFatalScreen(t, loaded, FatalError::TooManyAuthors);
            continue;
        }
        ASSERT_EQ(loaded.how, How::Returned);
        const auto& s = t.state();
        EXPECT_EQ(s.authorCount, c.authors);
        if (c.authors > 0) {
            EXPECT_EQ(s.authorNames[1], "F\x94rfattare 1");
            EXPECT_EQ(s.authorNames[static_cast<std::size_t>(c.authors)], "F\x94rfattare " + std::to_string(c.authors));
        }
        // The slot after the last author must stay empty. With 20 authors the test does not look
        // at slot 21.
        if (c.authors < 20) {
            EXPECT_EQ(s.authorNames[static_cast<std::size_t>(c.authors + 1)], "");
        }
        EXPECT_EQ(s.articleAuthor[2], std::min(c.authors, 20));
        EXPECT_EQ(s.articleCount, 2);
    }
}

TEST(CatalogueReaders, LoadTwoHundredFiftyEntriesAndTestTheFilesOfAll) {
    TestReader t;
    Issue issue;
    issue.entries = Entries(300);
    // Index 250 is entry 251, as the vector counts from 0. Author 99 and kind 9 would both end on
    // a fatal screen if the loader read one entry too many.
    issue.entries[250] = {"Nummer 251", "ART251.TXT", "99", "9"};  // never loaded, so never tested
    issue.Install(t);
    CheckAndLoad(t);
    // The entries above 250 are dropped without an error, unlike authors above 20.
    EXPECT_EQ(t.state().articleCount, 250);
    EXPECT_EQ(t.state().articleTitle[250], "Artikel 250");
    EXPECT_EQ(FileNameOf(t, 250), "ART250.TXT");

    // Entry 280 lies beyond what the loader keeps, yet its file is required: the check goes
    // through all 300 entries, not just the first 250.
    t.files.files.erase("ART280.TXT");
    DirtyScreen(t);
    ExpectFatalScreen(t, RunUntilEnd([&] { catalogue::CheckFiles(t.reader); }), FatalError::FilesMissing);
}

TEST(LoadCatalogue, ReadsTheNumberFields) {
    struct Case {
        std::string_view name;
        std::string author, kind;
        std::int16_t expectedAuthor = 0, expectedKind = 0;
        bool stops = false;  // run-time stop 106
    };
    // $ marks a hexadecimal number, so $14 is 20, the last author of this issue. Negative numbers
    // load as they stand, since just the upper limits are refused. 65539 is 65536 + 3: cut to 16
    // bits it would pass as kind 3, so it shows that the range is tested before the value is
    // narrowed.
    const Case cases[] = {
        {"text after the kind number", "1", "3 extern", 1, 3},
        {"hexadecimal", "$A", "$3", 10, 3},
        {"hexadecimal, the highest author", "$14", "$0", 20, 0},
        {"signs", "+7", "-2", 7, -2},
        {"no author, a negative kind", "0", "-1", 0, -1},
        {"negative numbers to the smallest", "-32768", "-32768", -32768, -32768},
        {"blanks before the number", " \t5", "  1", 5, 1},
        {"a letter", "A", "0", 0, 0, true},
        {"a letter as kind", "1", "x", 0, 0, true},
        {"above 16 bits", "70000", "0", 0, 0, true},
        {"above 16 bits with a valid low half", "1", "65539", 0, 0, true},
        {"an empty author line", "", "0", 0, 0, true},
        {"a blank kind line", "1", "   ", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        Issue issue;
        // Twenty authors make each valid number in the table an existing author or one below 1, so
        // no case ends on BadAuthorNumber.
        issue.authors = Authors(20);
        // The second entry has plain values and serves as a probe: if the first entry's number
        // lines were not read to their ends, its title and numbers would come out shifted.
        issue.entries = {{"E", "A.TXT", c.author, c.kind}, {"N\x84sta", "B.TXT", "2", "1"}};
        issue.Install(t);
        const Ending ending = RunUntilEnd([&] { catalogue::LoadCatalogue(t.reader); });
        EXPECT_EQ(t.files.OpenHandles(), 0u);
        const auto& s = t.state();
        EXPECT_TRUE(s.running);  // set before anything is read
        if (c.stops) {
            EXPECT_EQ(ending.how, How::RunTimeStop);
            // Text that is no 16-bit number stops with the run-time error, while a readable number
            // that is too high gives a fatal screen.
            EXPECT_EQ(ending.code, platform::dos::invalidNumericFormat);
            EXPECT_EQ(ending.file, "LUMORA.CFG");
            continue;
        }
        ASSERT_EQ(ending.how, How::Returned);
        EXPECT_EQ(s.articleAuthor[1], c.expectedAuthor);
        EXPECT_EQ(s.articleKind[1], c.expectedKind);
        // The rest of each number line is gone: the next entry is read in step.
        EXPECT_EQ(s.articleCount, 2);
        EXPECT_EQ(s.articleTitle[2], "N\x84sta");
        EXPECT_EQ(s.articleAuthor[2], 2);
        EXPECT_EQ(s.articleKind[2], 1);
    }
}

TEST(CatalogueReaders, StayInStepOverTheLineEndsOfTheFile) {
    // One whole entry comes first, so the cases vary the second entry alone, except the one with
    // bare CR and the one with empty titles, which spell out the whole file.
    const std::vector<std::string> header = {"Nummer 1", "Anna", "[END]", "Ett", "A.TXT", "1", "2"};
    const std::string head = CrLfLines(header);
    struct Case {
        std::string_view name;
        std::string bytes;
        int count;
        std::string lastTitle, lastFile;
        std::int16_t lastAuthor, lastKind;
    };
    // A number line lost to the end of the file reads as 0, so an entry cut after its file name
    // loads with author 0 and kind 0; an empty number line inside the file would stop the reader
    // instead. Behind Ctrl-Z stand a file that does not exist and author 9, so reading on would
    // fail both the check and the load.
    const Case cases[] = {
        {"the last kind line without its line end", head + "Tv\x86\r\nB.TXT\r\n1\r\n3", 2, "Tv\x86", "B.TXT", 1, 3},
        {"Ctrl-Z after the last entry; nothing after it is read",
         head + "Tv\x86\r\nB.TXT\r\n1\r\n3\r\n\x1A" "Mer\r\nNONE.TXT\r\n9\r\n9\r\n", 2, "Tv\x86", "B.TXT", 1, 3},
        {"Ctrl-Z right after the last kind number", head + "Tv\x86\r\nB.TXT\r\n1\r\n3\x1A", 2, "Tv\x86", "B.TXT", 1, 3},
        {"the file ends right after a file-name line", head + "Tv\x86\r\nB.TXT\r\n", 2, "Tv\x86", "B.TXT", 0, 0},
        {"the file ends inside a file-name line", head + "Tv\x86\r\nB.TXT", 2, "Tv\x86", "B.TXT", 0, 0},
        {"the file ends after an author line", head + "Tv\x86\r\nB.TXT\r\n1\r\n", 2, "Tv\x86", "B.TXT", 1, 0},
        {"a bare LF inside a title is part of it", head + "Del 1\nDel 2\r\nB.TXT\r\n1\r\n3\r\n", 2, "Del 1\nDel 2", "B.TXT", 1, 3},
        {"CR alone ends lines", "Nummer 1\rAnna\r[END]\rEtt\rA.TXT\r1\r2\rTv\x86\rB.TXT\r1\r3\r", 2, "Tv\x86", "B.TXT", 1, 3},
        {"empty titles", CrLfLines({"", "Anna", "[END]", "", "A.TXT", "1", "2", "", "B.TXT", "1", "3"}), 2, "", "B.TXT", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        Issue issue;
        // Only the file names matter here: they make A.TXT and B.TXT exist, while the catalogue
        // itself comes from the case's bytes.
        issue.entries = {{"", "A.TXT", "", ""}, {"", "B.TXT", "", ""}};
        issue.Install(t, c.bytes);
        CheckAndLoad(t);
        const auto& s = t.state();
        // The last entry is the one the cases cut short, and its number is also its index.
        const auto last = static_cast<std::size_t>(c.count);
        EXPECT_EQ(s.articleCount, c.count);
        EXPECT_EQ(s.authorCount, 1);
        EXPECT_EQ(s.articleKind[1], 2);
        EXPECT_EQ(s.articleTitle[last], c.lastTitle);
        EXPECT_EQ(s.articleAuthor[last], c.lastAuthor);
        EXPECT_EQ(s.articleKind[last], c.lastKind);
        // The lookup reads the file anew by the same line rules, so it is tested on the same bytes
        // at both ends of the entry list.
        EXPECT_EQ(FileNameOf(t, 1), "A.TXT");
        EXPECT_EQ(FileNameOf(t, c.count), c.lastFile);
    }
}

TEST(CatalogueReaders, MatchEndExactlyAndTakeATitleLineEndAsTheTitle) {
    {
        SCOPED_TRACE("lines that nearly read [END] are authors");
        TestReader t;
        Issue issue;
        issue.authors = {"[end]", " [END]", "[END] "};
        // Author number 3 is valid only if all three lines before the real [END] were counted as
        // authors.
        issue.entries = {{"E", "A.TXT", "3", "0"}};
        issue.Install(t);
        CheckAndLoad(t);
        EXPECT_EQ(t.state().authorCount, 3);
        EXPECT_EQ(t.state().authorNames[2], " [END]");
        EXPECT_EQ(t.state().authorNames[3], "[END] ");
        EXPECT_EQ(FileNameOf(t, 1), "A.TXT");
    }
    {
        SCOPED_TRACE("a title line [END]");
        // The check reads the entries from line 2 on: (Anna, Bo, [END], E) and (A.TXT, 1, 0),
        // so it tests "Bo" and "1" as file names; the loader and the lookup read the file as
        // a title, two authors and one entry.
        TestReader t;
        Issue issue;
        issue.title = "[END]";
        issue.entries = {{"E", "A.TXT", "1", "0"}};
        issue.Install(t);
        // Without these two files the check would end on FilesMissing, as it does in the table of
        // fatal screens.
        t.files.files["Bo"] = "";
        t.files.files["1"] = "";
        CheckAndLoad(t);
        const auto& s = t.state();
        EXPECT_EQ(s.magazineTitle, "[END]");
        // Anna and Bo are the authors, so the loader took the first line as the title without
        // comparing it with [END], and stopped at the second one.
        EXPECT_EQ(s.authorCount, 2);
        EXPECT_EQ(s.authorNames[1], "Anna");
        EXPECT_EQ(s.articleCount, 1);
        EXPECT_EQ(s.articleTitle[1], "E");
        EXPECT_EQ(FileNameOf(t, 1), "A.TXT");
    }
}

TEST(CatalogueReaders, KeepTheFirstCharactersOfLongLines) {
    TestReader t;
    Issue issue;
    // Each long line ends in a capital that is the last character kept and an X that is the first
    // one dropped: the title keeps 80 of 81 characters.
    issue.title = std::string(79, 't') + "TX";
    // Names keep 37 characters. The second line shrinks to [END] and 32 blanks, which is still not
    // the end mark: the trailing blanks count, so it stays an author.
    issue.authors = {std::string(36, 'a') + "AX", "[END]" + std::string(80, ' ') + "x"};
    // 67 characters, one more than a file name keeps. An entry's title keeps 73 of its 74.
    const std::string longName = std::string(65, 'f') + "FX";
    issue.entries = {{std::string(72, 'e') + "EX", longName, "2", "0"}};
    // Only the first 66 characters name the file: the whole name does not exist.
    issue.Install(t);
    // Makes sure that the file system holds just the cut name; with the whole name present too,
    // the check could pass without cutting anything.
    ASSERT_EQ(t.files.files.count(longName), 0u);
    CheckAndLoad(t);
    const auto& s = t.state();
    EXPECT_EQ(s.magazineTitle, std::string(79, 't') + "T");
    EXPECT_EQ(s.authorNames[1], std::string(36, 'a') + "A");
    EXPECT_EQ(s.authorNames[2], "[END]" + std::string(32, ' '));
    EXPECT_EQ(s.authorCount, 2);
    EXPECT_EQ(s.articleTitle[1], std::string(72, 'e') + "E");
    EXPECT_EQ(FileNameOf(t, 1), std::string(65, 'f') + "F");
}

TEST(FindArticleFile, PassesOverTheEarlierEntriesToTheWantedOne) {
    TestReader t;
    Issue issue;
    issue.entries = Entries(8);
    // Index 6 is entry 7. Its name has 73 characters, so the lookup must cut it to 66 and still
    // skip the whole line when it goes on to entry 8.
    issue.entries[6].file = "SJU" + std::string(70, '7');
    issue.Install(t);
    const std::vector<std::string> lines = issue.Lines();
    const std::size_t end = 4;  // the line of "[END]"
    // Guards the line arithmetic below: the title, two authors and [END] make four lines, counted
    // from 1, hence the - 1 for the vector's index.
    ASSERT_EQ(lines[end - 1], "[END]");
    CheckAndLoad(t);

    struct Case {
        int entry;
        std::int16_t loadedBefore;
    };
    // The order goes forward, then back from 8 to 7, so a lookup cannot rely on where the one
    // before stopped. In the last two cases the wanted entry is already marked as loaded, and the
    // name must still be right.
    for (const Case& c : {Case{1, 0}, Case{7, 3}, Case{8, 8}, Case{7, 7}}) {
        SCOPED_TRACE(c.entry);
        t.state().loadedArticle = c.loadedBefore;
        // Entry n's file name is line E + 4(n - 1) + 2.
        const std::string wanted = lines[end + 4 * static_cast<std::size_t>(c.entry - 1) + 2 - 1];
        EXPECT_EQ(FileNameOf(t, c.entry), wanted.substr(0, 66));
    }
    // States the cut name outright, SJU and 63 of the 70 sevens, so that the result does not rest
    // on the line arithmetic alone.
    EXPECT_EQ(FileNameOf(t, 7), "SJU" + std::string(63, '7'));
}

}  // namespace
