// A failing disk under the running reader: reads that fail mid-file stop it with their number and
// the terminal given back; saves that fail at any step keep the old colour file as it was.
#include <gtest/gtest.h>

#include <string>

#include "e2e_checks.h"
#include "ends_support.h"
#include "issue_folder.h"

#ifndef LUMORA_FAULTY_PATH
#error "LUMORA_FAULTY_PATH must name the reader over a failing file system"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::ScreenShows;

std::string LongArticle() {
    // The lines take 46 bytes up to n = 9 and 47 after that, 2811 in all, so the file runs well
    // past the 700 in the article fault. The \x84 escape ends at the s, which is no hex digit; a
    // letter from a to f there would be drawn into it.
    std::string text;
    for (int n = 1; n <= 60; ++n) text += "Rad " + std::to_string(n) + " av en artikel som inte kan l\x84sas klart\r\n";
    return text;
}

void WriteIssue(const IssueFolder& folder) {
    // The strings alone add up to 66 characters, so the 40 in the catalogue fault still falls
    // inside the file. Keep it longer than that when editing the entries.
    folder.Write("LUMORA.CFG", CrLf({"Felnumret", "Anna", "[END]", "En artikel", "A.TXT", "1", "0", "En till",
                                     "B.TXT", "1", "1", "Den tredje", "B.TXT", "0", "1"}));
    folder.Write("LOADING.NOW", "Laddar\r\n");
    folder.Write("A.TXT", LongArticle());
    folder.Write("B.TXT", "Kort\r\n");
}

e2e::SessionOptions Faulty(const IssueFolder& folder, const std::string& fault) {
    auto options = folder.Reader();
    options.program = LUMORA_FAULTY_PATH;
    // The fault travels in the environment of this one session, so cases cannot affect each other.
    options.environment["LUMORA_FAULT"] = fault;
    return options;
}

TEST(FailingDisk, AReadThatFailsMidFileStopsTheReaderWithItsNumber) {
    struct Case {
        const char* name;
        const char* fault;
        const char* file;
    };
    const Case cases[] = {
        {"catalogue", "read:LUMORA.CFG:40", "LUMORA.CFG"},
        {"article", "read:A.TXT:700", "A.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is declared before the session, so it is destroyed after it and outlives the
        // reader using it.
        IssueFolder folder;
        WriteIssue(folder);
        PtySession s(Faulty(folder, c.fault));
        // No key is typed first: the failed read alone has to end the reader.
        ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 100, 20s));
        // The one-line report names the number and the file.
        EXPECT_TRUE(ScreenShows(s, "100")) << s.Dump();
        EXPECT_TRUE(ScreenShows(s, c.file)) << s.Dump();
        ExpectTerminalRestored(s);
    }
}

TEST(FailingDisk, ASaveThatFailsAtAnyStepKeepsTheOldFileAndSaysSo) {
    const std::string old = "3\r\n4\r\n5\r\n6\r\n";
    struct Case {
        const char* fault;
        const char* colourFile;
    };
    const Case cases[] = {{"create", "LUMORA.CLR"}, {"write", "LUMORA.CLR"}, {"sync", "LUMORA.CLR"},
                          {"rename", "LUMORA.CLR"}, {"write", "lumora.clr"}, {"rename", "Lumora.clr"}};
    for (const Case& c : cases) {
        // Fault names repeat in the table, so the trace needs the file name too.
        SCOPED_TRACE(testing::Message() << c.fault << " with " << c.colourFile);
        IssueFolder folder;
        WriteIssue(folder);
        folder.Write(c.colourFile, old);
        // Taken before the reader starts, so anything it changes in the folder counts as a
        // difference.
        const auto before = folder.Snapshot();
        PtySession s(Faulty(folder, c.fault));
        // The title shows that the reader has drawn its screen before keys are sent.
        ASSERT_TRUE(s.WaitForText("Felnumret", 1)) << s.Dump();
        ASSERT_NO_FATAL_FAILURE(e2e::SaveAChangedColour(s));
        ASSERT_TRUE(s.WaitForText("Ett fel uppstod när inställningarna skulle sparas.", 2)) << s.Dump();
        EXPECT_TRUE(s.WaitForText("Tryck på någon tangent.", 4)) << s.Dump();
        s.Type("x");
        // Unlike a failed read, which exits with 100, a failed save still ends in a normal exit.
        ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 0, 10s));
        EXPECT_TRUE(ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
        EXPECT_EQ(folder.Snapshot(), before);
        ExpectTerminalRestored(s);
    }
}

}  // namespace
