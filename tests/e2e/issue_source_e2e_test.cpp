// `lumora PATH` as a user meets it: the command line, and issues read from a folder, an archive
// or a disk image named on it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/archive_fixtures.h"
#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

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

// One text entry and its loading screen.
void WriteSmallIssue(const IssueFolder& issue, const std::string& folder = "") {
    issue.Write(folder + "LUMORA.CFG", CrLf({"Nummer ett", "Bo Ek", "[END]", "Hej", "ART1.TXT", "1", "1"}));
    issue.Write(folder + "LOADING.NOW", CrLf({"Laddar"}));
    issue.Write(folder + "ART1.TXT", CrLf({"Artikelns forsta rad", "Andra raden"}));
}

e2e::SessionOptions LumoraWith(const IssueFolder& where, std::vector<std::string> arguments) {
    e2e::SessionOptions options = where.Reader();
    options.arguments = std::move(arguments);
    return options;
}

void WaitForMainScreen(PtySession& s) {
    ASSERT_TRUE(s.WaitFor([&] {
        return s.TrimmedRowText(1).starts_with("Nummer ett") && s.TrimmedRowText(2) == "Artikelns forsta rad" &&
               s.TrimmedRowText(24).ends_with("╝");
    })) << s.Dump();
}

TEST(CommandLine, HelpVersionAndWrongCommandLines) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<std::string> shown;  // texts on the terminal afterwards
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, {"Usage: lumora [PATH]", "--version"}},
        {"version", {"--version"}, 0, {"lumora 1.0"}},
        {"help wins over version", {"--version", "--help"}, 0, {"Usage: lumora [PATH]"}},
        {"unknown option", {"-x"}, 2, {"lumora: unknown option '-x'", "Try 'lumora --help'"}},
        {"two paths", {"a", "b"}, 2, {"lumora: more than one PATH: 'a' and 'b'", "Try 'lumora --help'"}},
        {"missing path", {"no-such-issue"}, 1, {"lumora: no-such-issue: No such file or directory"}},
        {"an option after -- is a path", {"--", "--help"}, 1, {"lumora: --help: No such file or directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder here;
        PtySession s(LumoraWith(here, c.arguments));
        ExpectExit(s, c.exitCode);
        for (const std::string& text : c.shown) EXPECT_TRUE(e2e::ScreenShows(s, text)) << text << "\n" << s.Dump();
        if (c.exitCode != 0) {
            EXPECT_FALSE(e2e::ScreenShows(s, "Usage:")) << s.Dump();
        }
    }
}

TEST(IssueFromFolder, PathNamesTheFolderTheReaderReads) {
    IssueFolder elsewhere;
    WriteSmallIssue(elsewhere, "NUMMER1/");
    IssueFolder here;  // no issue where it starts
    PtySession s(LumoraWith(here, {(elsewhere.Path() / "NUMMER1").string()}));
    WaitForMainScreen(s);
    s.Key("Esc");
    s.Key("Esc");
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
    EXPECT_TRUE(e2e::ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
}

// ---- Archives and images

// The issue's files in a work folder, the archives made of them beside, and the reader's own
// temporary and state folders, so what it leaves behind can be seen.
class ArchivedIssue : public ::testing::Test {
public:
    std::filesystem::path Issue() const { return work.Path() / "NUMMER1"; }
    std::filesystem::path Archive(const std::string& name) const { return work.Path() / name; }

    // The reader on `archive`, its temporary files and state in the test's folders.
    e2e::SessionOptions ReaderOn(const std::filesystem::path& archive) const {
        e2e::SessionOptions options = LumoraWith(here, {archive.string()});
        options.environment["TMPDIR"] = temporary.path.string();
        options.environment["XDG_STATE_HOME"] = state.path.string();
        options.environment["SDL_VIDEODRIVER"] = "dummy";
        options.environment["SDL_AUDIODRIVER"] = "dummy";
        options.environment["HOME"] = home.path.string();
        options.removeEnvironment.insert(options.removeEnvironment.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
        return options;
    }

    // The private folders the reader has under TMPDIR now.
    std::vector<std::filesystem::path> PrivateFolders() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path)) found.push_back(entry.path());
        return found;
    }

    void ExpectNothingLeft() const {
        EXPECT_TRUE(std::filesystem::is_empty(temporary.path)) << "left in TMPDIR: " << PrivateFolders().front();
    }

    // The unpacked file `name` while the reader runs, found below its private folder.
    std::string UnpackedFile(const std::string& name) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.path)) {
            if (entry.path().filename() == name) return e2e::ReadFile(entry.path());
        }
        return {};
    }

    IssueFolder work;
    IssueFolder here;
    e2e::TempDirectory temporary;
    e2e::TempDirectory state;
    e2e::TempDirectory home;
};

// The small issue as files of its own, for tools that are given names.
const std::vector<std::string> issueFiles = {"LUMORA.CFG", "LOADING.NOW", "ART1.TXT"};

std::vector<e2e::ZipMember> IssueMembers(const IssueFolder& work, bool shrink = false) {
    std::vector<e2e::ZipMember> members;
    for (const std::string& name : issueFiles) members.push_back({name, work.Read("NUMMER1/" + name), 0, shrink});
    return members;
}

// Every format an issue comes in opens to the main screen, and leaves nothing behind.
TEST_F(ArchivedIssue, EachFormatOpensToTheMainScreenAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        const char* tool;  // needed to make the fixture, or nullptr
        std::string archive;
        std::function<void(ArchivedIssue&)> make;
    };
    std::vector<std::string> zipFiles = {"zip", "-q", "../issue.zip"};
    zipFiles.insert(zipFiles.end(), issueFiles.begin(), issueFiles.end());
    const Case cases[] = {
        {"ZIP", "zip", "issue.zip", [&](ArchivedIssue& t) { e2e::RunTool(zipFiles, t.Issue()); }},
        {"ZIP holding the issue in a folder of its own", "zip", "folder.zip",
         [](ArchivedIssue& t) { e2e::RunTool({"zip", "-q", "-r", "folder.zip", "NUMMER1"}, t.work.Path()); }},
        {"ZIP of PKZIP 1.x (Shrink)", "7zz", "shrunk.zip",
         [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("shrunk.zip"), e2e::ZipBytes(IssueMembers(t.work, true))); }},
        {"LHA", nullptr, "issue.lzh",
         [](ArchivedIssue& t) {
             std::vector<std::pair<std::string, std::string>> members;
             for (const std::string& name : issueFiles) members.emplace_back(name, t.work.Read("NUMMER1/" + name));
             e2e::WriteBytes(t.Archive("issue.lzh"), e2e::LhaBytes(members));
         }},
        {"ARJ", "arj", "issue.arj",
         [](ArchivedIssue& t) {
             std::vector<std::string> argv = {"arj", "a", "-y", "../issue.arj"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             e2e::RunTool(argv, t.Issue());
         }},
        {"7z", "7zz", "issue.7z",
         [](ArchivedIssue& t) {
             std::vector<std::string> argv = {"7zz", "a", "-bd", "../issue.7z"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             e2e::RunTool(argv, t.Issue());
         }},
        {"FAT12 floppy image", "mformat", "issue.img",
         [](ArchivedIssue& t) {
             e2e::RunTool({"mformat", "-C", "-f", "1440", "-i", "issue.img", "::"}, t.work.Path());
             std::vector<std::string> argv = {"mcopy", "-i", "../issue.img"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             argv.push_back("::");
             e2e::RunTool(argv, t.Issue());
         }},
    };
    WriteSmallIssue(work, "NUMMER1/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool != nullptr && !e2e::HaveTool(c.tool)) {
            ADD_FAILURE() << c.tool << " is not installed: make test installs it";
            continue;
        }
        c.make(*this);
        const std::string before = e2e::ReadFile(Archive(c.archive));
        ASSERT_FALSE(before.empty()) << "no fixture " << c.archive;
        PtySession s(ReaderOn(Archive(c.archive)));
        WaitForMainScreen(s);
        EXPECT_EQ(PrivateFolders().size(), 1u);
        s.Key("Esc");
        s.Key("Esc");
        ExpectExit(s, 0);
        ExpectTerminalRestored(s);
        EXPECT_TRUE(e2e::ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
        ExpectNothingLeft();
        EXPECT_EQ(e2e::ReadFile(Archive(c.archive)), before) << "the archive was changed";
    }
}

}  // namespace
