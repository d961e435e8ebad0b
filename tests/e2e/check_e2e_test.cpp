// lumora check and --fix as a maker of issues runs them on a terminal: an issue made on a modern
// machine (UTF-8, line feeds alone) is reported, repaired, reported clean, and then read by the
// reader with the right letters.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

namespace {

using e2e::IssueFolder;
using e2e::PtySession;

// An issue written in a modern editor: UTF-8 letters, a line feed alone at every line end.
void WriteModernIssue(const IssueFolder& folder) {
    folder.Write("LUMORA.CFG", "Nummer 20: Gr\xC3\xB6n\nAnna\n[END]\nF\xC3\xB6rsta sidan\nA.TXT\n1\n0\n");
    folder.Write("LOADING.NOW", "Laddar\n");
    folder.Write("A.TXT", "S\xC3\xA5 g\xC3\xB6r du \xE2\x95\x90\xE2\x95\x90\nRad tv\xC3\xA5\n");
}

// Runs `lumora check ARGUMENTS...` in the folder and gives what it wrote once it has ended.
std::string RunCheck(const IssueFolder& folder, std::vector<std::string> arguments, int exitCode) {
    e2e::SessionOptions options = folder.Reader();
    arguments.insert(arguments.begin(), "check");
    options.arguments = arguments;
    PtySession s(options);
    const auto status = s.WaitForExit();
    EXPECT_TRUE(status && status->ExitedWith(exitCode)) << (status ? e2e::Describe(*status) : "still running") << "\n"
                                                        << s.Output();
    return s.Output();
}

TEST(CheckCommand, RepairsAModernIssueSoThatTheReaderShowsItsLetters) {
    IssueFolder folder;
    WriteModernIssue(folder);

    // The catalogue's line feeds make it one line: no "[END]", so the reader would not start.
    const std::string before = RunCheck(folder, {}, 1);
    EXPECT_NE(before.find("LUMORA.CFG:1:1: error: "), std::string::npos) << before;
    EXPECT_NE(before.find("[no-end-line]"), std::string::npos) << before;
    EXPECT_NE(before.find("LUMORA.CFG:1:14: warning: "), std::string::npos) << before;  // UTF-8 at the "ö"
    EXPECT_NE(before.find("LUMORA.CFG:1:17: warning: "), std::string::npos) << before;  // the first line feed
    EXPECT_NE(before.find("1 errors, 3 warnings"), std::string::npos) << before;

    // A dry run says what it would do and changes nothing.
    const auto untouched = folder.Snapshot();
    const std::string dry = RunCheck(folder, {"--fix", "--dry-run"}, 1);
    EXPECT_NE(dry.find("would fix LUMORA.CFG"), std::string::npos) << dry;
    EXPECT_EQ(folder.Snapshot(), untouched);

    const std::string fixed = RunCheck(folder, {"--fix"}, 0);
    EXPECT_NE(fixed.find("fixed LUMORA.CFG"), std::string::npos) << fixed;
    EXPECT_NE(fixed.find("fixed A.TXT"), std::string::npos) << fixed;
    EXPECT_EQ(folder.Read("A.TXT"), e2e::CrLf({"S\x86 g\x94r du \xCD\xCD", "Rad tv\x86"}));

    const std::string after = RunCheck(folder, {"--strict"}, 0);
    EXPECT_NE(after.find("0 errors, 0 warnings"), std::string::npos) << after;
    EXPECT_EQ(after.find(": error: "), std::string::npos) << after;
    EXPECT_EQ(after.find(": warning: "), std::string::npos) << after;

    PtySession s(folder.Reader());
    EXPECT_TRUE(s.WaitFor([&] {
        return s.TrimmedRowText(1) == "Nummer 20: Grön" && s.TrimmedRowText(2) == "Så gör du ══" &&
               s.TrimmedRowText(3) == "Rad två";
    })) << s.Dump();
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Tryck på ESC för att avsluta", 25)) << s.Dump();
    s.Key("Esc");
    ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
}

TEST(CheckCommand, WrongCommandLinesAndUnreadablePathsExitTwo) {
    IssueFolder folder;
    WriteModernIssue(folder);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"a", "b"}, {"--dry-run"}, {"/no/such/issue"}}) {
        SCOPED_TRACE(arguments[0]);
        RunCheck(folder, arguments, 2);
    }
}

TEST(CheckCommand, JsonCarriesTheFindings) {
    IssueFolder folder;
    WriteModernIssue(folder);
    const std::string json = RunCheck(folder, {"--format=json"}, 1);
    EXPECT_NE(json.find("\"file\": \"LUMORA.CFG\", \"line\": 1, \"column\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"code\": \"no-end-line\""), std::string::npos) << json;
}

}  // namespace
