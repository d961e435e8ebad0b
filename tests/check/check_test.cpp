// lumora check over small faulty issues: each finding with its file, line, column, level and
// code; the sample issue clean; the report's two forms.
#include "check/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "check/memory_issue.h"
#include "check/output.h"
#include "support/fakes.h"

namespace {

using check_testing::MemoryIssue;
using testing_support::CrLfLines;

// The catalogue of a good issue: title, one author, two entries (lines 4 to 7 and 8 to 11).
std::vector<std::string> GoodCatalogue() {
    return {"Nummer 1", "Anna", "[END]", "Ett", "A.TXT", "1", "0", "Tv\x86", "B.TXT", "1", "1"};
}

// Sets these four files and leaves others in the issue alone. A second call therefore only puts
// the four back, with the new catalogue, so a case may call it on an issue that is already good. A
// case whose catalogue does not name A.TXT or B.TXT has to erase them itself, or expect a note
// about them.
void MakeGood(MemoryIssue& issue, const std::vector<std::string>& catalogue = GoodCatalogue()) {
    issue.files.files["LUMORA.CFG"] = CrLfLines(catalogue);
    issue.files.files["LOADING.NOW"] = "^014Laddar\r\n";
    issue.files.files["A.TXT"] = "F\x94rsta sidan\r\n";
    issue.files.files["B.TXT"] = "Andra sidan\r\n";
}

// "FILE:LINE:COLUMN level code" for each finding, in the report's order.
std::vector<std::string> Brief(const check::CheckResult& result) {
    std::vector<std::string> lines;
    for (const check::Finding& f : result.findings) {
        lines.push_back(f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                        std::string(check::LevelName(f.level())) + " " + std::string(check::InfoOf(f.code).name));
    }
    return lines;
}

// Counts lines from 1, as the findings do, and works on its own copy, so calls can be nested to
// change several lines. The line must exist: 0 or a number past the end would index outside the
// vector.
std::vector<std::string> With(std::vector<std::string> lines, std::size_t line, std::string text) {
    lines[line - 1] = std::move(text);
    return lines;
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

struct Case {
    std::string_view name;
    // Receives an empty issue and must fill it, as a rule by calling MakeGood first and then
    // spoiling one thing.
    std::function<void(MemoryIssue&)> make;
    std::vector<std::string> expected;
};

std::vector<Case> Cases() {
    return {
        {"a good issue", [](MemoryIssue& i) { MakeGood(i); }, {}},
        {"no catalogue",
         [](MemoryIssue& i) {
             // A.TXT and B.TXT stay in the issue, and the expected list shows that without a
             // catalogue they are not reported as unnamed.
             MakeGood(i);
             i.files.files.erase("LUMORA.CFG");
         },
         {"LUMORA.CFG:1:1 error missing-catalogue"}},
        {"every missing file, and LOADING.NOW",
         [](MemoryIssue& i) {
             MakeGood(i);
             i.files.files.erase("LOADING.NOW");
             i.files.files.erase("A.TXT");
             i.files.files.erase("B.TXT");
         },
         {"LOADING.NOW:1:1 error missing-loading-screen", "LUMORA.CFG:5:1 error missing-file",
          "LUMORA.CFG:9:1 error missing-file"}},
        {"no [END] line",
         [](MemoryIssue& i) { MakeGood(i, With(GoodCatalogue(), 3, "[end]")); },
         {"LUMORA.CFG:1:1 error no-end-line"}},
        {"[END] as the last line",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "Anna", "[END]"});
             i.files.files.erase("A.TXT");
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:3:1 error no-entries"}},
        {"the title is [END] and no later line is",
         [](MemoryIssue& i) { MakeGood(i, {"[END]", "Ett", "A.TXT", "0", "0"}); },
         {"LUMORA.CFG:1:1 error no-end-line", "B.TXT:1:1 note unnamed-file"}},
        {"the start-up check passes but entry 1 cannot be opened",
         [](MemoryIssue& i) {
             // The start-up check takes the title "[END]" as the end of the header; the lookup
             // looks for it from line 2 on and finds other file names.
             MakeGood(i, {"[END]", "Anna", "A.TXT", "x", "y", "[END]", "Ett", "B.TXT", "0", "0", "C.TXT", "0", "0"});
             i.files.files.erase("B.TXT");
             i.files.files["Ett"] = "";
             i.files.files["C.TXT"] = "";
         },
         {"LUMORA.CFG:8:1 error unopenable-entry", "LUMORA.CFG:12:1 error unopenable-entry"}},
        {"a catalogue that cannot be read",
         [](MemoryIssue& i) {
             MakeGood(i);
             // The catalogue exists but reading it fails, which must give an error of its own and
             // not the one for a missing catalogue.
             i.files.failReadAt = 10;
         },
         {"LUMORA.CFG:1:1 error read-error"}},
        {"21 authors",
         [](MemoryIssue& i) {
             std::vector<std::string> lines = {"Nummer 1"};
             for (int n = 1; n <= 21; ++n) lines.push_back("Author " + std::to_string(n));
             lines.insert(lines.end(), {"[END]", "Ett", "A.TXT", "0", "0", "Tv\x86", "B.TXT", "0", "1"});
             MakeGood(i, lines);
         },
         {"LUMORA.CFG:22:1 error too-many-authors"}},
        {"every faulty number, in file order",
         [](MemoryIssue& i) {
             auto lines = With(With(GoodCatalogue(), 6, " 2"), 7, "4");
             lines = With(With(lines, 10, "x1"), 11, "");
             MakeGood(i, lines);
         },
         {"LUMORA.CFG:6:2 error bad-author-number", "LUMORA.CFG:7:1 error bad-kind", "LUMORA.CFG:10:1 error bad-number",
          "LUMORA.CFG:11:1 error bad-number"}},
        {"a number outside 16 bits",
         [](MemoryIssue& i) { MakeGood(i, With(GoodCatalogue(), 6, "70000")); },
         {"LUMORA.CFG:6:1 error bad-number"}},
        {"texts longer than their fields; blanks past the end are not",
         [](MemoryIssue& i) {
             auto lines = With(GoodCatalogue(), 1, Repeat('T', 85));
             lines = With(lines, 2, Repeat('A', 40));
             lines = With(lines, 4, Repeat('E', 73) + "   ");
             lines = With(lines, 8, Repeat('E', 75));
             lines = With(lines, 9, Repeat('B', 66) + "XY");
             MakeGood(i, lines);
             i.files.files[Repeat('B', 66)] = "";
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:1:81 warning long-title", "LUMORA.CFG:2:38 warning long-author",
          "LUMORA.CFG:8:74 warning long-entry-title", "LUMORA.CFG:9:1 warning not-dos-name",
          "LUMORA.CFG:9:67 warning long-file-name"}},
        {"lines the text window cuts or does not show",
         [](MemoryIssue& i) {
             MakeGood(i);
             // With 85 characters, column 80 is hidden and the rest from column 81 is cut, which
             // gives two findings. With 80 only the hidden column is reported, and 79 fit. The
             // last line is 80 bytes too, but its column 80 holds a blank, so nothing is lost.
             i.files.files["A.TXT"] = CrLfLines({Repeat('x', 85), Repeat('y', 80), Repeat('z', 79), Repeat('w', 79) + " "});
         },
         {"A.TXT:1:80 warning hidden-column", "A.TXT:1:81 warning long-line", "A.TXT:2:80 warning hidden-column"}},
        {"lines after the 500th",
         [](MemoryIssue& i) {
             MakeGood(i);
             // One line over the limit of 500; the finding points at the first line that is
             // dropped.
             std::vector<std::string> lines(501, "rad");
             i.files.files["B.TXT"] = CrLfLines(lines);
         },
         {"B.TXT:501:1 warning ignored-lines"}},
        {"colour codes",
         [](MemoryIssue& i) {
             MakeGood(i);
             i.files.files["A.TXT"] = CrLfLines({"^0a5 fel", "ok ^01", Repeat('-', 78) + "^1", "^000svart^015", "^007^014 visas"});
             // The same kind of code in an article of kind 1 is only a note, placed at the caret:
             // "vanlig " is 7 bytes, so column 8.
             i.files.files["B.TXT"] = CrLfLines({"vanlig ^014 text"});
         },
         {"A.TXT:1:1 warning bad-colour-digit", "A.TXT:2:4 warning bad-colour-digit", "A.TXT:3:79 warning caret-at-line-end",
          "A.TXT:3:80 warning hidden-column", "A.TXT:4:1 note invisible-text", "B.TXT:1:8 note codes-in-plain-text"}},
        {"a code at column 76 shows the 80th character",
         [](MemoryIssue& i) {
             MakeGood(i);
             // The code fills bytes 76 to 79 and the x is byte 80. A line of 80 bytes without
             // codes would get a hidden-column warning here.
             i.files.files["A.TXT"] = CrLfLines({Repeat('-', 75) + "^014x"});
         },
         {}},
        {"text made on a modern machine",
         [](MemoryIssue& i) {
             MakeGood(i);
             // The two bytes \xC3\xB6 are one UTF-8 letter, reported at the first of them, column
             // 2. The first LF is byte 8; the second gives no finding of its own.
             i.files.files["A.TXT"] = "F\xC3\xB6rsta\nsidan\n";
             i.files.files["B.TXT"] = std::string("Andra\r\nsi\0an\x1A" "efter", 17);
         },
         {"A.TXT:1:2 warning utf-8-text", "A.TXT:1:8 warning lf-line-ends", "B.TXT:2:3 warning nul-byte",
          "B.TXT:2:6 warning early-ctrl-z"}},
        // One finding a line; in a batch file, which is never shown, a TAB is a blank as any other.
        {"TABs show as a glyph",
         [](MemoryIssue& i) {
             MakeGood(i, With(GoodCatalogue(), 1, "Nummer\t1"));
             i.files.files["A.TXT"] = CrLfLines({"Namn\tSida\tRad", "utan", "\tindrag"});
             i.files.files["LOADING.NOW"] = "Laddar\t\r\n";
             // The TAB after the first number is accepted as a blank, so this file adds nothing to
             // the expected list.
             i.files.files["LUMORA.CLR"] = "1\t\r\n14\r\n12\r\n79\r\n";
         },
         {"LUMORA.CFG:1:7 warning tab", "A.TXT:1:5 warning tab", "A.TXT:3:1 warning tab", "LOADING.NOW:1:7 warning tab"}},
        // Art draws a TAB as blanks up to its next stop.
        {"TABs in art",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "[END]", "Bild", "BILD.ANS", "0", "1"});
             i.files.files["BILD.ANS"] = "a\tb\r\n";
             i.files.files.erase("A.TXT");
             i.files.files.erase("B.TXT");
         },
         {}},
        {"Ctrl-Z padding at the very end is harmless",
         [](MemoryIssue& i) {
             MakeGood(i);
             // Only more Ctrl-Z follows the first one, so no text is lost to the reader. With text
             // behind it the same byte is an early-ctrl-z.
             i.files.files["A.TXT"] = "Text\r\n\x1A\x1A\x1A";
         },
         {}},
        {"entries after the 250th",
         [](MemoryIssue& i) {
             std::vector<std::string> lines = {"Nummer 1", "[END]"};
             for (int n = 1; n <= 251; ++n) lines.insert(lines.end(), {"E", "A.TXT", "0", "0"});
             MakeGood(i, lines);
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:1003:1 warning ignored-entries"}},
        {"names: letter case, DOS names, programs",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "[END]", "Ett", "a.txt", "0", "0", "Bild", "P.PRG", "0", "2", "Spel", "S.EXE", "0", "3"});
             i.files.files["P.PRG"] = "not a program";
             i.files.files["S.EXE"] = "MZ";
             i.files.files["A.TXT"] = "Text\r\n";
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:4:1 warning name-case", "LUMORA.CFG:8:1 warning not-a-program"}},
        {"a name that matches several files",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "[END]", "Ett", "A.Txt", "0", "0"});
             // A.TXT from MakeGood is still there, so two files match A.Txt and neither matches
             // exactly. The note on a.txt shows that A.TXT is the one taken.
             i.files.files["a.txt"] = "Text\r\n";
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:4:1 warning ambiguous-name", "a.txt:1:1 note unnamed-file"}},
        // Found as spelled, but on a DOS disk or where case does not count one of them is lost.
        {"a name found exactly beside another that matches it without case",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "[END]", "Ett", "ART2.TXT", "0", "0"});
             // ART2.TXT matches exactly and counts as named, but art2.txt still makes the name
             // ambiguous. ART3.TXT comes before art2.txt in the expected list because capitals
             // sort before small letters as bytes.
             i.files.files["ART2.TXT"] = "Text\r\n";
             i.files.files["art2.txt"] = "Annan text\r\n";
             i.files.files["ART3.TXT"] = "Text\r\n";
             i.files.files.erase("A.TXT");
             i.files.files.erase("B.TXT");
         },
         {"LUMORA.CFG:4:1 warning ambiguous-name", "ART3.TXT:1:1 note unnamed-file", "art2.txt:1:1 note unnamed-file"}},
        {"a batch file starts what the issue holds, and what it does not",
         [](MemoryIssue& i) {
             MakeGood(i, {"Nummer 1", "[END]", "Meny", "MENY.BAT", "0", "3"});
             i.files.files["MENY.BAT"] = CrLfLines({"@ECHO OFF", "REM spelet", ":start", "CLS", "ECHO.", "spel", "call BILD /FAD", "GONE.EXE"});
             i.files.files["SPEL.EXE"] = "MZ";
             i.files.files["BILD.COM"] = "";
             i.files.files.erase("A.TXT");
             i.files.files.erase("B.TXT");
         },
         {"MENY.BAT:8:1 warning batch-missing-program"}},
        {"saved colours",
         [](MemoryIssue& i) {
             MakeGood(i);
             // 300 and -1 are numbers outside the range and give notes, while 12a is no number and
             // gives an error. $4F is accepted as hexadecimal, 79.
             i.files.files["LUMORA.CLR"] = "300\r\n-1\r\n$4F\r\n12a\r\n";
         },
         {"LUMORA.CLR:1:1 note colour-out-of-range", "LUMORA.CLR:2:1 note colour-out-of-range",
          "LUMORA.CLR:4:1 error bad-number"}},
        {"files no entry names",
         [](MemoryIssue& i) {
             MakeGood(i);
             i.files.files["EXTRA.DAT"] = "";
         },
         {"EXTRA.DAT:1:1 note unnamed-file"}},
    };
}

TEST(Check, FindsEachFaultAtItsPlace) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        MemoryIssue issue;
        c.make(issue);
        const check::CheckResult result = check::CheckIssue(issue);
        EXPECT_EQ(Brief(result), c.expected);
        // Runs for the failing cases as well, so a file that is missing or cannot be read must not
        // leave a handle open either.
        EXPECT_EQ(issue.files.OpenHandles(), 0u);
    }
}

TEST(Check, KeepsAtMostTwoHundredFindingsOfACodeInAFile) {
    MemoryIssue issue;
    MakeGood(issue);
    std::string nulOnEveryLine;
    // Built from a count and a character because the literal "\0" would convert to an empty
    // string. 450 lines are well over the 200 kept but under 500, so no ignored-lines warning is
    // added to the count.
    for (int n = 0; n < 450; ++n) nulOnEveryLine += std::string(1, '\0') + "\r\n";
    issue.files.files["A.TXT"] = nulOnEveryLine;
    const check::CheckResult result = check::CheckIssue(issue);
    EXPECT_EQ(result.warnings, 200u);
    EXPECT_EQ(result.findings.back().line, 200u);
}

// What the messages say where a maker could be misled: a line's length counts bytes, colour
// codes and all; a TAB shows as a glyph; an exact match does not save the other spelling.
TEST(Check, MessagesSayWhatTheReaderCounts) {
    struct MessageCase {
        std::string_view name;
        std::function<void(MemoryIssue&)> make;
        check::Code code;
        std::string message;
    };
    // The long line is 4 + 77 + 4 + 2 = 87 bytes. The two TAB cases differ in their ending: the
    // hint about --fix is expected for an article and not for the catalogue.
    const MessageCase cases[] = {
        {"a long line with colour codes",
         [](MemoryIssue& i) { i.files.files["A.TXT"] = CrLfLines({"^014" + Repeat('x', 77) + "^015yz"}); },
         check::Code::LongLine,
         "the line is 87 bytes long (a colour code's four bytes count too); the reader keeps the first 80"},
        {"a TAB in a text", [](MemoryIssue& i) { i.files.files["A.TXT"] = "a\tb\r\n"; }, check::Code::Tab,
         "a TAB shows as \u201C\u25CB\u201D in the reader, not as blanks (lumora check --fix expands it to blanks up "
         "to the next multiple of 8 columns)"},
        {"a TAB in the catalogue", [](MemoryIssue& i) { MakeGood(i, With(GoodCatalogue(), 4, "E\ttt")); },
         check::Code::Tab, "a TAB shows as \u201C\u25CB\u201D in the reader, not as blanks"},
        {"an exact match beside another spelling",
         [](MemoryIssue& i) { i.files.files["a.txt"] = "x\r\n"; }, check::Code::AmbiguousName,
         "\u201CA.TXT\u201D is found as it is spelled, but other files match it in another letter case: \u201Ca.txt\u201D; "
         "on a DOS disk, or unpacked where letter case does not count, only one of them is kept"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIssue issue;
        MakeGood(issue);
        // Runs on an issue that is already good, so a case only changes what it needs; the
        // catalogue case calls MakeGood again with its own lines.
        c.make(issue);
        const check::CheckResult result = check::CheckIssue(issue);
        std::vector<std::string> messages;
        for (const check::Finding& f : result.findings) {
            // Other findings may come along, such as the unnamed-file note for a.txt, so only
            // those with the code under test are gathered. Comparing with a list of one also fails
            // if the code turns up twice.
            if (f.code == c.code) messages.push_back(f.message);
        }
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

TEST(Check, CountsLevels) {
    MemoryIssue issue;
    // One fault for each level: the long title is a warning, the erased B.TXT an error and
    // EXTRA.DAT a note.
    MakeGood(issue, With(GoodCatalogue(), 1, Repeat('T', 85)));
    issue.files.files.erase("B.TXT");
    issue.files.files["EXTRA.DAT"] = "";
    const check::CheckResult result = check::CheckIssue(issue);
    EXPECT_EQ(result.errors, 1u);
    EXPECT_EQ(result.warnings, 1u);
    EXPECT_EQ(result.notes, 1u);
}

TEST(Check, TheSampleIssueHasNoErrorAndNoWarning) {
    MemoryIssue issue;
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_ISSUE_SOURCE)) {
        // Binary mode keeps the CR LF line ends and Ctrl-Z bytes as they are on disk, which the
        // check looks at.
        std::ifstream file(entry.path(), std::ios::binary);
        issue.files.files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(file), {}};
    }
    // The programs are built, not kept with the issue.
    for (const char* program : {"BILD.PRG", "SPEL.PRG", "KOMMANDO.PRG"}) {
        issue.files.files[program] = "";
        // The contents are empty, so the names must be listed as executables, or entries that
        // start them could be reported as not being programs.
        issue.executables.insert(program);
    }
    const check::CheckResult result = check::CheckIssue(issue);
    // A failure prints the findings themselves, not just their number. Notes are allowed in the
    // sample issue and not tested.
    EXPECT_EQ(result.errors, 0u) << check::GnuLines(result.findings, "");
    EXPECT_EQ(result.warnings, 0u) << check::GnuLines(result.findings, "");
}

TEST(CheckOutput, GnuLinesAndJsonCarryTheSameFindings) {
    // The fields are file, line, column, end column, code and message. The end column is one past
    // the last character: "A.TXT" at column 1 ends at 6. The level is not stored but follows from
    // the code.
    const std::vector<check::Finding> findings = {
        {"LUMORA.CFG", 5, 1, 6, check::Code::MissingFile, "\u201CA.TXT\u201D does not exist"},
        {"A \"x\".TXT", 2, 81, 86, check::Code::LongLine, "the line is 85 characters long"},
    };
    // The prefix is put directly before the file name, so it has to bring its own slash. The
    // quotes in the second name stay as they are here, while the JSON form below must escape them.
    EXPECT_EQ(check::GnuLines(findings, "nr1/"),
              "nr1/LUMORA.CFG:5:1: error: \u201CA.TXT\u201D does not exist [missing-file]\n"
              "nr1/A \"x\".TXT:2:81: warning: the line is 85 characters long [long-line]\n");
    EXPECT_EQ(check::JsonArray(findings, ""),
              "[\n"
              "  {\"file\": \"LUMORA.CFG\", \"line\": 5, \"column\": 1, \"endColumn\": 6, \"level\": \"error\", "
              "\"code\": \"missing-file\", \"message\": \"\u201CA.TXT\u201D does not exist\"},\n"
              "  {\"file\": \"A \\\"x\\\".TXT\", \"line\": 2, \"column\": 81, \"endColumn\": 86, \"level\": \"warning\", "
              "\"code\": \"long-line\", \"message\": \"the line is 85 characters long\"}\n"
              "]\n");
    // No findings still give a valid, empty array.
    EXPECT_EQ(check::JsonArray({}, ""), "[]\n");
}

TEST(CheckOutput, NamesCannotDriveTheTerminal) {
    struct NameCase {
        std::string_view name;
        std::string in, out;
    };
    // A control byte is written as \x and two hex digits. \xC2\x9B is well-formed UTF-8 but
    // encodes a control character, so both bytes are escaped, while the letter \xC3\xA4 passes
    // unchanged. A lone \x84 is not valid UTF-8 and is escaped too. In the 8-bit CSI case the
    // literal is split because "2" would otherwise be read as part of the escape.
    const NameCase cases[] = {
        {"plain", "A.TXT", "A.TXT"},
        {"escape sequence", "\x1B[2J.TXT", "\\x1B[2J.TXT"},
        {"line end", "A\nB", "A\\x0AB"},
        {"8-bit CSI", "A\x9B" "2J", "A\\x9B2J"},
        {"C1 control in UTF-8", "A\xC2\x9B", "A\\xC2\\x9B"},
        {"UTF-8 letter", "\xC3\xA4.TXT", "\xC3\xA4.TXT"},
        {"code page 437 letter", "\x84.TXT", "\\x84.TXT"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check::Printable(c.in), c.out);
    }
}

}  // namespace
