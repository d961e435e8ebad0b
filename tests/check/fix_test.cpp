// lumora check --fix: line ends and UTF-8 repaired, programs and links never touched.
#include "check/fix.h"

#include "check/tab_expansion.h"

#include <gtest/gtest.h>

#include "check/memory_issue.h"
#include "support/fakes.h"

namespace {

using check_testing::MemoryIssue;
using testing_support::CrLfLines;

// The tests fill an issue held in memory, run check::FixIssue on it, then compare the returned
// reports and the bytes left in the file map. This function supplies the usual start: a catalogue
// and a text in UTF-8 with bare LF, a loading text that needs nothing, and a program. Tests that
// need other content overwrite entries after calling it and before the repair. The second argument
// of FixIssue makes it a dry run. Tab expansion is also tested by itself through WithTabsExpanded.
void MakeModernIssue(MemoryIssue& issue) {
    issue.files.files["LUMORA.CFG"] = "Nummer 1\n[END]\nF\xC3\xB6rsta\nA.TXT\n0\n0\nBild\nP.PRG\n0\n2\n";
    issue.files.files["LOADING.NOW"] = "Laddar\r\n";
    issue.files.files["A.TXT"] = "Gr\xC3\xB6n \xE2\x95\x90\xE2\x95\x90\nrad 2\n";
    issue.files.files["P.PRG"] = "\n\n";
    // P.PRG has neither an MZ header nor a .COM name, so this set is what makes List() mark it
    // executable.
    issue.executables.insert("P.PRG");
}

TEST(Fix, MakesLineEndsCrLfAndTextCodePage437) {
    MemoryIssue issue;
    MakeModernIssue(issue);
    const auto fixed = check::FixIssue(issue, false);
    ASSERT_EQ(fixed.size(), 2u);
    // Reports do not follow the map's sorted order, where A.TXT would precede LUMORA.CFG.
    EXPECT_EQ(fixed[0].name, "LUMORA.CFG");
    EXPECT_EQ(fixed[1].name, "A.TXT");
    EXPECT_TRUE(fixed[0].written && fixed[1].written);
    EXPECT_EQ(issue.files.files["LUMORA.CFG"], CrLfLines({"Nummer 1", "[END]", "F\x94rsta", "A.TXT", "0", "0", "Bild", "P.PRG", "0", "2"}));
    EXPECT_EQ(issue.files.files["A.TXT"], CrLfLines({"Gr\x94n \xCD\xCD", "rad 2"}));
    EXPECT_EQ(issue.files.files["P.PRG"], "\n\n");  // a program is never touched
    EXPECT_EQ(issue.files.files["LOADING.NOW"], "Laddar\r\n");
    // Nothing is left beside the files.
    EXPECT_EQ(issue.files.files.size(), 4u);
    // A second run must find nothing: the byte 0x94 cannot start a UTF-8 character, so converted
    // text is not converted again.
    EXPECT_TRUE(check::FixIssue(issue, false).empty());
}

TEST(Fix, DryRunChangesNothing) {
    MemoryIssue issue;
    MakeModernIssue(issue);
    // This is a full copy, taken before the run so that any changed, added or removed file shows.
    const auto before = issue.files.files;
    const auto fixed = check::FixIssue(issue, true);
    EXPECT_EQ(fixed.size(), 2u);
    EXPECT_FALSE(fixed[0].written);
    EXPECT_EQ(issue.files.files, before);
}

TEST(Fix, LeavesWhatItCannotConvertSafely) {
    MemoryIssue issue;
    MakeModernIssue(issue);
    // A character with no code page 437 form: the text stays UTF-8, its line ends are repaired.
    issue.files.files["A.TXT"] = "\xE2\x82\xAC 5\nrad\n";
    // A file name with a letter above 127: converting the catalogue would lose the file.
    issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer 1", "[END]", "F\xC3\xB6rsta", "\xC3\x96.TXT", "0", "0"});
    issue.files.files["\xC3\x96.TXT"] = "\xC3\xA4\r\n";
    const auto fixed = check::FixIssue(issue, false);
    // The catalogue gets no report. As code page 437, the bytes C3 96 of its file name would
    // become the single byte 99 and no longer match the file's key. The text it names is still
    // converted.
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].name, "\xC3\x96.TXT");
    EXPECT_EQ(issue.files.files["\xC3\x96.TXT"], "\x84\r\n");
    EXPECT_EQ(issue.files.files["LUMORA.CFG"], CrLfLines({"Nummer 1", "[END]", "F\xC3\xB6rsta", "\xC3\x96.TXT", "0", "0"}));
}

// A TAB always gives at least one space. In "a\t\tb" the first TAB fills columns 1 to 7, counted
// from 0, and the second a whole stop of 8, so 15 spaces stand between the letters.
TEST(Fix, TabsExpandToTheNextMultipleOfEightColumns) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"at the start", "\tx", "        x"},
        {"mid-line", "ab\tc", "ab      c"},
        {"at column 8 exactly: a whole stop", "1234567\tx", "1234567 x"},
        {"past a stop", "12345678\tx", "12345678        x"},
        {"two in a row", "a\t\tb", "a               b"},
        {"columns start again after CR LF, CR alone and LF alone", "abc\r\n\tx\r\ty\n\tz",
         "abc\r\n        x\r        y\n        z"},
        {"a colour code counts as the maker's editor showed it", "^014\tx", "^014    x"},
        {"no TAB: the same bytes", "Rad\r\n", "Rad\r\n"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check::WithTabsExpanded(c.in), c.out);
    }
}

// The texts are expanded; the catalogue, whose lines may name files, is not.
TEST(Fix, ExpandsTabsInTextsOnly) {
    MemoryIssue issue;
    issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer\t1", "[END]", "Ett", "A.TXT", "0", "0"});
    issue.files.files["LOADING.NOW"] = "\tLaddar\r\n";
    issue.files.files["A.TXT"] = "Gr\xC3\xB6n\tgr\xC3\xA4s\n";
    const auto fixed = check::FixIssue(issue, false);
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0].name, "LOADING.NOW");
    EXPECT_EQ(fixed[0].what, "TABs expanded");
    // The reasons are joined in one string, in a fixed order. Expanding before conversion would
    // count "Grön" as five bytes and give three spaces instead of four.
    EXPECT_EQ(fixed[1].what, "UTF-8 converted to code page 437; line ends made CR LF; TABs expanded");
    EXPECT_EQ(issue.files.files["LOADING.NOW"], "        Laddar\r\n");
    // Converted first: "Grön" is four columns.
    EXPECT_EQ(issue.files.files["A.TXT"], "Gr\x94n    gr\x84s\r\n");
    EXPECT_EQ(issue.files.files["LUMORA.CFG"], CrLfLines({"Nummer\t1", "[END]", "Ett", "A.TXT", "0", "0"}));

    // Art keeps its TABs: it draws them itself.
    issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer 1", "[END]", "Bild", "BILD.ANS", "0", "1"});
    issue.files.files["BILD.ANS"] = "\x1b[1mA\tB\r\n";
    // The art is plain ASCII with CR LF, and LOADING.NOW was repaired above, so a report here
    // could come only from the art's TAB.
    EXPECT_TRUE(check::FixIssue(issue, false).empty());
    EXPECT_EQ(issue.files.files["BILD.ANS"], "\x1b[1mA\tB\r\n");
}

TEST(Fix, AFailedWriteLeavesTheOldFile) {
    MemoryIssue issue;
    MakeModernIssue(issue);
    issue.files.failRename = true;
    const auto fixed = check::FixIssue(issue, false);
    ASSERT_FALSE(fixed.empty());
    EXPECT_TRUE(fixed[0].failure.has_value());
    // A repaired catalogue would hold CR LF, so finding no CR shows that the old bytes are still
    // there.
    EXPECT_EQ(issue.files.files["LUMORA.CFG"].find('\r'), std::string::npos);
}

TEST(Fix, AFileTooLargeToRepairStopsTheRepairAndStaysAsItWas) {
    MemoryIssue issue;
    MakeModernIssue(issue);
    issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer 1", "[END]", "Stor", "A.TXT", "0", "0", "Liten", "B.TXT", "0", "0"});
    const std::string large(check::maxRepairedBytes + 1, '\n');
    issue.files.files["A.TXT"] = large;
    issue.files.files["B.TXT"] = "rad\n";
    const auto fixed = check::FixIssue(issue, false);
    // B.TXT also needs repair but comes after A.TXT in the catalogue, so its absence shows that
    // the run stopped.
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].name, "A.TXT");
    EXPECT_TRUE(fixed[0].tooLarge);
    EXPECT_FALSE(fixed[0].written);
    EXPECT_EQ(issue.files.files["A.TXT"], large);
    EXPECT_EQ(issue.files.files["B.TXT"], "rad\n");
    // One byte less is repaired.
    issue.files.files["A.TXT"] = std::string(check::maxRepairedBytes, 'x');
    // The last LF becomes CR LF, so the result is one byte over the limit and still written: the
    // limit is on the size before repair.
    issue.files.files["A.TXT"].back() = '\n';
    const auto repaired = check::FixIssue(issue, false);
    ASSERT_EQ(repaired.size(), 2u);
    EXPECT_TRUE(repaired[0].written && repaired[1].written);
}

}  // namespace
