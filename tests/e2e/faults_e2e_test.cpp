// A failing disk under the running reader: reads that fail mid-file stop it with their number and
// the terminal given back; saves that fail at any step keep the old colour file as it was.
#include <gtest/gtest.h>

#include <string>

#include "issue_folder.h"

#ifndef LUMORA_FAULTY_PATH
#error "LUMORA_FAULTY_PATH must name the reader over a failing file system"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::IssueFolder;
using e2e::PtySession;

std::string LongArticle() {
    std::string text;
    for (int n = 1; n <= 60; ++n) text += "Rad " + std::to_string(n) + " av en artikel som inte kan l\x84sas klart\r\n";
    return text;
}

void WriteIssue(const IssueFolder& folder) {
    folder.Write("LUMORA.CFG", CrLf({"Felnumret", "Anna", "[END]", "En artikel", "A.TXT", "1", "0", "En till",
                                     "B.TXT", "1", "1", "Den tredje", "B.TXT", "0", "1"}));
    folder.Write("LOADING.NOW", "Laddar\r\n");
    folder.Write("A.TXT", LongArticle());
    folder.Write("B.TXT", "Kort\r\n");
}

e2e::SessionOptions Faulty(const IssueFolder& folder, const std::string& fault) {
    auto options = folder.Reader();
    options.program = LUMORA_FAULTY_PATH;
    options.environment["LUMORA_FAULT"] = fault;
    return options;
}

void ExpectRestored(PtySession& s) {
    const auto modes = s.Modes();
    EXPECT_TRUE(modes.Cooked());
    EXPECT_EQ(modes.raw.c_lflag, s.InitialModes().raw.c_lflag);
    EXPECT_EQ(modes.raw.c_iflag, s.InitialModes().raw.c_iflag);
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_FALSE(s.ApplicationCursorKeys());
}

bool ScreenShows(const PtySession& s, const std::string& text) {
    for (int row = 1; row <= s.Rows(); ++row) {
        if (s.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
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
        IssueFolder folder;
        WriteIssue(folder);
        PtySession s(Faulty(folder, c.fault));
        auto status = s.WaitForExit(20s);
        ASSERT_TRUE(status) << s.Dump();
        EXPECT_TRUE(status->ExitedWith(100)) << e2e::Describe(*status);
        // The one-line report names the number and the file.
        EXPECT_TRUE(ScreenShows(s, "100")) << s.Dump();
        EXPECT_TRUE(ScreenShows(s, c.file)) << s.Dump();
        ExpectRestored(s);
    }
}

TEST(FailingDisk, ASaveThatFailsAtAnyStepKeepsTheOldFileAndSaysSo) {
    const std::string old = "3\r\n4\r\n5\r\n6\r\n";
    for (const char* fault : {"create", "write", "sync", "rename"}) {
        SCOPED_TRACE(fault);
        IssueFolder folder;
        WriteIssue(folder);
        folder.Write("LUMORA.CLR", old);
        const auto before = folder.Snapshot();
        PtySession s(Faulty(folder, fault));
        ASSERT_TRUE(s.WaitForText("Felnumret", 1)) << s.Dump();
        s.Key("F2");
        s.Settle();
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText("Tryck på ESC", 25)) << s.Dump();
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText("Vill du spara dem i filen LUMORA.CLR?", 2)) << s.Dump();
        s.Key("Enter");
        ASSERT_TRUE(s.WaitForText("Ett fel uppstod när inställningarna skulle sparas.", 2)) << s.Dump();
        EXPECT_TRUE(s.WaitForText("Tryck på någon tangent.", 4)) << s.Dump();
        s.Type("x");
        auto status = s.WaitForExit(10s);
        ASSERT_TRUE(status) << s.Dump();
        EXPECT_TRUE(status->ExitedWith(0)) << e2e::Describe(*status);
        EXPECT_TRUE(ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
        EXPECT_EQ(folder.Snapshot(), before);
        ExpectRestored(s);
    }
}

}  // namespace
