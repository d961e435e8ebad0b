// lumora check over issues with ANSI art and SAUCE records: what is art, what shows as escape
// codes, what the interpreter skips, and the record that is no early end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "check/memory_issue.h"
#include "support/fakes.h"
#include "support/sauce_fixture.h"

namespace {

using check_testing::MemoryIssue;
using testing_support::CrLfLines;
using testing_support::SauceFields;
using testing_support::SauceTrailer;

// The ESC byte and "[" that open an ANSI control sequence. The cases append the parameters and the
// final letter, so esc + "6n" is four bytes.
const std::string esc = "\x1B[";
// A small work: colours, a cursor move, an 80-column row without a line end, LF line ends.
const std::string art = esc + "0;1;33;44mSol" + esc + "0m" + esc + "5C" + std::string(80, '\xDB') + "\nrad 2\n";

struct Case {
    std::string_view name;
    // Also the key under which the bytes are stored, so its extension matters to the result: the
    // same bytes without a record pass as SOL.ANS and draw four warnings as SOL.TXT.
    std::string article;  // the file name of entry 1 (kind 0)
    std::string bytes;
    std::string loading = "Laddar\r\n";
    // "FILE:LINE:COLUMN level code: message" of each finding, the message cut to its first words.
    std::vector<std::string> expected;
};

std::vector<std::string> Brief(const check::CheckResult& result) {
    std::vector<std::string> lines;
    for (const check::Finding& f : result.findings) {
        // A message without a colon stays whole, since find then gives npos and substr takes
        // everything. Otherwise the text from the first colon on is dropped and not compared.
        lines.push_back(f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                        std::string(check::LevelName(f.level())) + " " + std::string(check::InfoOf(f.code).name) +
                        ": " + f.message.substr(0, f.message.find(':')));
    }
    return lines;
}

TEST(ArtCheck, FindingsOfArtAndOfEscapeCodes) {
    const Case cases[] = {
        {"a SAUCE'd ANSI file gives no warning",
         "SOL.TXT",
         art + SauceTrailer({.title = "Solnedg\x86ng", .author = "Ada"}),
         "Laddar\r\n",
         {"SOL.TXT:3:2 note sauce-record: a SAUCE record \u201CSolnedg\u00E5ng\u201D by \u201CAda\u201D"}},
        {"a record without title or author, with comments and no Ctrl-Z",
         "SOL.ANS",
         art + SauceTrailer({.title = "", .author = "", .comments = {"hej"}, .ctrlZ = false}),
         "Laddar\r\n",
         {"SOL.ANS:3:1 note sauce-record: a SAUCE record"}},
        {"an .ANS file without a record", "SOL.ANS", art, "Laddar\r\n", {}},
        {"the same bytes in a .TXT show as escape codes",
         "SOL.TXT",
         art,
         "Laddar\r\n",
         {"SOL.TXT:1:1 warning ansi-not-art: an ANSI escape sequence in a file that is not ANSI art for the reader",
          "SOL.TXT:1:80 warning hidden-column: column 80 is never shown",
          "SOL.TXT:1:81 warning long-line: the line is 110 bytes long (a colour code's four bytes count too); the reader keeps the first 80",
          "SOL.TXT:1:104 warning lf-line-ends: a line feed without a carriage return is no line end for the reader"}},
        {"a loading screen with sequences and no record",
         "A.TXT",
         "Text\r\n",
         esc + "1mLaddar\r\n",
         {"LOADING.NOW:1:1 warning ansi-not-art: an ANSI escape sequence in a file that is not ANSI art for the "
          "reader"}},
        {"a SAUCE'd loading screen is art",
         "A.TXT",
         "Text\r\n",
         esc + "1mLaddar\r\n" + SauceTrailer(),
         {"LOADING.NOW:2:2 note sauce-record: a SAUCE record \u201CSol\u201D by \u201CAda\u201D"}},
        {"sequences the interpreter does not know, each once",
         "SOL.ANS",
         "A" + esc + "1;2;3;4tB" + esc + "6n" + esc + "1;2;3;4t\r\n" + esc + "?33h",
         "Laddar\r\n",
         {"SOL.ANS:1:2 note unknown-ansi-sequence: ESC[1;2;3;4t is a sequence the reader does not know",
          "SOL.ANS:1:13 note unknown-ansi-sequence: ESC[6n is a sequence the reader does not know",
          "SOL.ANS:2:1 note unknown-ansi-sequence: ESC[?33h is a sequence the reader does not know"}},
        {"a Ctrl-Z with text after it, then a record, is still an early end",
         "SOL.ANS",
         "Sol\x1A"
         "kvar" +
             SauceTrailer(),
         "Laddar\r\n",
         {"SOL.ANS:1:4 warning early-ctrl-z: a Ctrl-Z ends the file here for the reader",
          "SOL.ANS:1:10 note sauce-record: a SAUCE record \u201CSol\u201D by \u201CAda\u201D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new issue for each case, or the article of an earlier case would stay behind as a file
        // that no entry names.
        MemoryIssue issue;
        issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer 1", "Anna", "[END]", "Konst", c.article, "1", "0"});
        issue.files.files["LOADING.NOW"] = c.loading;
        issue.files.files[c.article] = c.bytes;
        EXPECT_EQ(Brief(check::CheckIssue(issue)), c.expected);
    }
}

TEST(ArtCheck, ATallerWorkKeepsItsFirst500Rows) {
    MemoryIssue issue;
    issue.files.files["LUMORA.CFG"] = CrLfLines({"Nummer 1", "Anna", "[END]", "Konst", "HOG.ANS", "1", "0"});
    issue.files.files["LOADING.NOW"] = "Laddar\r\n";
    std::string rows;
    for (int k = 0; k < 501; ++k) rows += "rad\r\n";
    issue.files.files["HOG.ANS"] = rows;
    EXPECT_EQ(Brief(check::CheckIssue(issue)),
              std::vector<std::string>{"HOG.ANS:1:1 warning ignored-lines: the art is taller than 500 rows"});
}

}  // namespace
