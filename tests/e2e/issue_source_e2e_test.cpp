// `lumora PATH` as a user meets it: the command line, and issues read from a folder, an archive
// or a disk image named on it.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/archive_fixtures.h"
#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"
#include "support/child_processes.h"
#include "system/confinement.h"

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

    // Makes a fixture with `make`, which needs `tool` (or none); false, with a failure, when the
    // tool is missing: make test installs every one.
    bool MakeFixture(const char* tool, const std::function<void(ArchivedIssue&)>& make) {
        if (tool != nullptr && !e2e::HaveTool(tool)) {
            ADD_FAILURE() << tool << " is not installed: make test installs it";
            return false;
        }
        make(*this);
        return true;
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

    void SignalTwentyReaders(const std::function<void(PtySession&)>& begin);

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

std::vector<e2e::ZipMember> IssueMembers(const IssueFolder& work, int method = 0) {
    std::vector<e2e::ZipMember> members;
    for (const std::string& name : issueFiles) members.push_back({name, work.Read("NUMMER1/" + name), 0, method});
    return members;
}

// An archive in `format` (a libarchive writer's name, "iso9660") of the small issue's files,
// written by libarchive itself: no Debian tool for it is installed.
void WriteWithLibarchive(const std::filesystem::path& path, const char* format, const IssueFolder& work) {
    archive* a = archive_write_new();
    archive_write_set_format_by_name(a, format);
    archive_write_open_filename(a, path.c_str());
    for (const std::string& name : issueFiles) {
        const std::string data = work.Read("NUMMER1/" + name);
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, entry);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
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
    // A text that packs to far less than its size, well over 1000 bytes after the first member.
    std::vector<std::string> solidFiles = issueFiles;
    solidFiles.push_back("LANG.TXT");
    const Case cases[] = {
        {"ZIP", "zip", "issue.zip", [&](ArchivedIssue& t) { e2e::RunTool(zipFiles, t.Issue()); }},
        {"ZIP holding the issue in a folder of its own", "zip", "folder.zip",
         [](ArchivedIssue& t) {
             e2e::RunTool({"zip", "-q", "-r", "folder.zip", "NUMMER1"}, t.work.Path());
         }},
        {"ZIP of PKZIP 1.x (Shrink)", "7zz", "shrunk.zip",
         [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("shrunk.zip"), e2e::ZipBytes(IssueMembers(t.work, 1))); }},
        {"ZIP of PKZIP 1.x (Implode)", "7zz", "imploded.zip",
         [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("imploded.zip"), e2e::ZipBytes(IssueMembers(t.work, 6))); }},
        {"LHA", nullptr, "issue.lzh",
         [](ArchivedIssue& t) {
             std::vector<std::pair<std::string, std::string>> members;
             for (const std::string& name : issueFiles) members.emplace_back(name, t.work.Read("NUMMER1/" + name));
             e2e::WriteBytes(t.Archive("issue.lzh"), e2e::LhaBytes(members));
         }},
        {"LHA of LArc (-lz5-), unpacked by lhasa", "lha", "larc.lzs",
         [](ArchivedIssue& t) {
             std::vector<std::pair<std::string, std::string>> members;
             for (const std::string& name : issueFiles) members.emplace_back(name, t.work.Read("NUMMER1/" + name));
             e2e::WriteBytes(t.Archive("larc.lzs"), e2e::LhaBytes(members, "-lz5-"));
         }},
        {"ARJ", "arj", "issue.arj",
         [](ArchivedIssue& t) {
             std::vector<std::string> argv = {"arj", "a", "-y", "../issue.arj"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             e2e::RunTool(argv, t.Issue());
         }},
        // One solid block, as 7zz packs by default: the members after the first carry no
        // packed bytes of their own.
        {"7z, one solid block", "7zz", "issue.7z",
         [&](ArchivedIssue& t) {
             std::vector<std::string> argv = {"7zz", "a", "-bd", "../issue.7z"};
             argv.insert(argv.end(), solidFiles.begin(), solidFiles.end());
             e2e::RunTool(argv, t.Issue());
         }},
        {"tar, gzip-compressed", "tar", "issue.tgz",
         [&](ArchivedIssue& t) {
             std::vector<std::string> argv = {"tar", "-czf", "../issue.tgz"};
             argv.insert(argv.end(), solidFiles.begin(), solidFiles.end());
             e2e::RunTool(argv, t.Issue());
         }},
        {"ISO 9660 image", nullptr, "issue.iso",
         [](ArchivedIssue& t) { WriteWithLibarchive(t.Archive("issue.iso"), "iso9660", t.work); }},
        {"FAT12 floppy image", "mformat", "issue.img",
         [](ArchivedIssue& t) {
             e2e::RunTool({"mformat", "-C", "-f", "1440", "-i", "issue.img", "::"}, t.work.Path());
             std::vector<std::string> argv = {"mcopy", "-i", "../issue.img"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             argv.push_back("::");
             e2e::RunTool(argv, t.Issue());
         }},
        {"FAT16 hard-disk image with a partition table", "mformat", "disk.img",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.Archive("disk.img"), "");
             std::filesystem::resize_file(t.Archive("disk.img"), std::uintmax_t{20} << 20);
             // The partition from 1 MB on: sector 2048.
             e2e::RunTool({"mformat", "-i", "disk.img@@1M", "-T", "38912", "-h", "16", "-s", "63", "-H", "2048", "::"},
                          t.work.Path());
             std::vector<std::string> argv = {"mcopy", "-i", "../disk.img@@1M"};
             argv.insert(argv.end(), issueFiles.begin(), issueFiles.end());
             argv.push_back("::");
             e2e::RunTool(argv, t.Issue());
             e2e::WritePartitionTable(t.Archive("disk.img"), 2048, 0x06);
         }},
    };
    WriteSmallIssue(work, "NUMMER1/");
    std::string longText;
    for (int line = 1; line <= 200; ++line)
        longText += "Rad " + std::to_string(line) + " av en lang text om disketter.\r\n";
    work.Write("NUMMER1/LANG.TXT", longText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!MakeFixture(c.tool, c.make)) continue;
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

// Hostile and broken input is refused with one line before the screen is taken.
TEST_F(ArchivedIssue, BadArchivesAreRefusedWithOneLineAndNothingLeft) {
    struct Case {
        const char* name;
        const char* tool;
        std::string archive;
        std::function<void(ArchivedIssue&)> make;
        std::string message;  // after "lumora: PATH: "
    };
    auto zipOf = [](std::vector<e2e::ZipMember> members) {
        return [members](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("bad.zip"), e2e::ZipBytes(members)); };
    };
    const Case cases[] = {
        {"a ../ member", nullptr, "bad.zip", zipOf({{"LUMORA.CFG", "x"}, {"../EVIL.TXT", "x"}}),
         "member '../EVIL.TXT' reaches outside the issue's folder ('..')"},
        {"a ..\\ member", nullptr, "bad.zip", zipOf({{"A\\..\\..\\EVIL.TXT", "x"}}),
         "member 'A/../../EVIL.TXT' reaches outside the issue's folder ('..')"},
        {"an absolute member", nullptr, "bad.zip", zipOf({{"/tmp/EVIL.TXT", "x"}}),
         "member '/tmp/EVIL.TXT' has an absolute name"},
        {"a symbolic link member", nullptr, "bad.zip", zipOf({{"LUMORA.CFG", "/etc/passwd", 0120777}}),
         "member 'LUMORA.CFG' is a link"},
        {"a device member", nullptr, "bad.zip", zipOf({{"TTY", "", 020644}}),
         "member 'TTY' is a device or other special file"},
        {"a bomb", "zip", "bomb.zip",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.work.Path() / "ZEROS.BIN", std::string(std::size_t{4} << 20, '\0'));
             e2e::RunTool({"zip", "-q", "-Z", "bzip2", "bomb.zip", "ZEROS.BIN"}, t.work.Path());
         },
         "member 'ZEROS.BIN' unpacks to more than 1000 times its packed size (a bomb)"},
        {"a bomb inside a solid 7z block", "7zz", "bomb.7z",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.Issue() / "ZEROS.BIN", std::string(std::size_t{4} << 20, '\0'));
             e2e::RunTool({"7zz", "a", "-bd", "../bomb.7z", "LUMORA.CFG", "ART1.TXT", "ZEROS.BIN"}, t.Issue());
             std::filesystem::remove(t.Issue() / "ZEROS.BIN");
         },
         "member 'ZEROS.BIN' unpacks to more than 1000 times its packed size (a bomb)"},
        {"a password-protected member", "zip", "secret.zip",
         [](ArchivedIssue& t) {
             e2e::RunTool({"zip", "-q", "-P", "hemlig", "../secret.zip", "ART1.TXT"}, t.Issue());
         },
         "member 'ART1.TXT' is password-protected"},
        {"a ZIP cut short", nullptr, "cut.zip",
         [](ArchivedIssue& t) {
             const std::string whole = e2e::ZipBytes(IssueMembers(t.work));
             e2e::WriteBytes(t.Archive("cut.zip"), whole.substr(0, whole.size() / 2));
         },
         "damaged ZIP archive"},
        {"a FAT image with a loop in a cluster chain", "mformat", "loop.img",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.Issue() / "LONG.TXT", std::string(3000, 'x'));
             e2e::RunTool({"mformat", "-C", "-f", "1440", "-i", "loop.img", "::"}, t.work.Path());
             e2e::RunTool({"mcopy", "-i", "../loop.img", "LUMORA.CFG", "LONG.TXT", "::"}, t.Issue());
             e2e::LoopClusterChain(t.Archive("loop.img"), "LONG.TXT");
         },
         "damaged disk image (the clusters of 'LONG.TXT' cannot be read: a loop or a break in the FAT)"},
        {"a floppy image whose boot sector is zeroed", "mformat", "zeroed.img",
         [](ArchivedIssue& t) {
             e2e::RunTool({"mformat", "-C", "-f", "1440", "-i", "zeroed.img", "::"}, t.work.Path());
             e2e::RunTool({"mcopy", "-i", "../zeroed.img", "LUMORA.CFG", "ART1.TXT", "::"}, t.Issue());
             std::string image = e2e::ReadFile(t.Archive("zeroed.img"));
             image.replace(0, 512, std::string(512, '\0'));
             e2e::WriteBytes(t.Archive("zeroed.img"), image);
         },
         "holds no files"},
        {"a hard-disk image whose partition has a zeroed boot sector", "mformat", "disk.img",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.Archive("disk.img"), "");
             std::filesystem::resize_file(t.Archive("disk.img"), std::uintmax_t{20} << 20);
             e2e::RunTool({"mformat", "-i", "disk.img@@1M", "-T", "38912", "-h", "16", "-s", "63", "-H", "2048", "::"},
                          t.work.Path());
             e2e::RunTool({"mcopy", "-i", "../disk.img@@1M", "LUMORA.CFG", "::"}, t.Issue());
             e2e::WritePartitionTable(t.Archive("disk.img"), 2048, 0x06);
             std::string image = e2e::ReadFile(t.Archive("disk.img"));
             image.replace(std::size_t{2048} * 512, 512, std::string(512, '\0'));
             e2e::WriteBytes(t.Archive("disk.img"), image);
         },
         "damaged disk image (its FAT file system cannot be read: a loop or a break in the FAT, or a damaged boot "
         "sector)"},
        {"a floppy image cut short", "mformat", "cut.img",
         [](ArchivedIssue& t) {
             e2e::WriteBytes(t.Issue() / "LONG.TXT", std::string(3000, 'x'));
             e2e::RunTool({"mformat", "-C", "-f", "1440", "-i", "whole.img", "::"}, t.work.Path());
             e2e::RunTool({"mcopy", "-i", "../whole.img", "LUMORA.CFG", "LONG.TXT", "::"}, t.Issue());
             e2e::WriteBytes(t.Archive("cut.img"), e2e::ReadFile(t.Archive("whole.img")).substr(0, 20000));
         },
         "damaged disk image (it is cut short: the image ends before its file system does)"},
        {"a ZIP of PKZIP 1.x's Reduce, which no Debian unpacker reads", "7zz", "reduced.zip",
         [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("reduced.zip"), e2e::ZipBytes(IssueMembers(t.work, 2))); },
         "a member is packed in a way 7zz cannot unpack (ERROR: Unsupported Method : LUMORA.CFG)"},
        {"a text file named .ZIP", nullptr, "TEXT.ZIP",
         [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("TEXT.ZIP"), "Det här är ingen ZIP-fil.\r\n"); },
         "not an archive or disk image that lumora can read"},
        {"an empty file", nullptr, "EMPTY.ZIP", [](ArchivedIssue& t) { e2e::WriteBytes(t.Archive("EMPTY.ZIP"), ""); },
         "not an archive or disk image that lumora can read"},
    };
    WriteSmallIssue(work, "NUMMER1/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!MakeFixture(c.tool, c.make)) continue;
        e2e::SessionOptions options = ReaderOn(Archive(c.archive));
        options.columns = 200;  // the line whole on one row
        PtySession s(options);
        ExpectExit(s, 1);
        const std::string line = "lumora: " + Archive(c.archive).string() + ": " + c.message;
        EXPECT_EQ(e2e::RowsShowing(s, line).size(), 1u) << line << "\n" << s.Dump();
        // Refused before the screen was taken: the reader never switched to its own screen.
        EXPECT_EQ(s.Output().find("\x1b[?1049h"), std::string::npos) << s.Dump();
        ExpectNothingLeft();
        EXPECT_FALSE(std::filesystem::exists(work.Path() / "EVIL.TXT"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/EVIL.TXT"));
    }
}

// The frame colour the reader shows: the attribute of the frame's top left corner.
std::string FrameColour(const PtySession& s) { return s.RowAttributes(20).substr(2, 2); }

// Colours saved from an archive come back the next time the same archive is opened; until
// then the issue's own LUMORA.CLR holds. The archive is never written to.
TEST_F(ArchivedIssue, ColoursSavedFromAnArchiveComeBackForThatArchive) {
    if (!e2e::HaveTool("zip")) GTEST_FAIL() << "zip is not installed: make test installs it";
    WriteSmallIssue(work, "NUMMER1/");
    work.Write("NUMMER1/LUMORA.CLR", CrLf({"4", "14", "12", "79"}));
    e2e::RunTool({"zip", "-q", "../issue.zip", "LUMORA.CFG", "LOADING.NOW", "ART1.TXT", "LUMORA.CLR"}, Issue());
    // The same issue with one more file: another archive, whose colours are its own.
    work.Write("NUMMER1/EXTRA.TXT", "x");
    e2e::RunTool({"zip", "-q", "../other.zip", "LUMORA.CFG", "LOADING.NOW", "ART1.TXT", "LUMORA.CLR", "EXTRA.TXT"},
                 Issue());
    const std::string archiveBefore = e2e::ReadFile(Archive("issue.zip"));
    {
        SCOPED_TRACE("first run: the issue's own colours, then one step up, saved");
        PtySession s(ReaderOn(Archive("issue.zip")));
        WaitForMainScreen(s);
        EXPECT_EQ(FrameColour(s), "04") << s.Dump();
        s.Key("F2");
        ASSERT_TRUE(s.WaitFor([&] { return FrameColour(s) == "05"; })) << s.Dump();
        s.Key("Esc");
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText("Vill du spara dem i filen LUMORA.CLR?")) << s.Dump();
        s.Key("Enter");
        ExpectExit(s, 0);
        EXPECT_TRUE(e2e::ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
    }
    ExpectNothingLeft();
    EXPECT_EQ(e2e::ReadFile(Archive("issue.zip")), archiveBefore);
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state.path)) {
        if (entry.is_regular_file()) saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].parent_path(), state.path / "lumora" / "colours");
    EXPECT_EQ(e2e::ReadFile(saved[0]), CrLf({"5", "14", "12", "79"}));
    {
        SCOPED_TRACE("second run of the same archive: the saved colours");
        PtySession s(ReaderOn(Archive("issue.zip")));
        WaitForMainScreen(s);
        EXPECT_EQ(FrameColour(s), "05") << s.Dump();
    }
    {
        SCOPED_TRACE("another archive: its own colours");
        PtySession s(ReaderOn(Archive("other.zip")));
        WaitForMainScreen(s);
        EXPECT_EQ(FrameColour(s), "04") << s.Dump();
    }
}

// Colours that cannot be kept (the state folder cannot be made) are not lost in silence.
TEST_F(ArchivedIssue, ColoursThatCannotBeKeptAreReported) {
    WriteSmallIssue(work, "NUMMER1/");
    e2e::WriteBytes(Archive("issue.zip"), e2e::ZipBytes(IssueMembers(work)));
    e2e::SessionOptions options = ReaderOn(Archive("issue.zip"));
    const std::filesystem::path blocked = state.path / "a-file";
    e2e::WriteBytes(blocked, "");
    options.environment["XDG_STATE_HOME"] = blocked.string();
    options.columns = 200;
    PtySession s(options);
    WaitForMainScreen(s);
    s.Key("F2");
    s.Key("Esc");
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Vill du spara dem i filen LUMORA.CLR?")) << s.Dump();
    s.Key("Enter");
    ExpectExit(s, 0);
    EXPECT_TRUE(e2e::ScreenShows(s, "lumora: cannot make the folders of " + blocked.string() + "/lumora/colours/"))
        << s.Dump();
    ExpectNothingLeft();
}

// However the reader ends, its private folder goes with it.
TEST_F(ArchivedIssue, ThePrivateFolderGoesAtEveryEnd) {
    struct Case {
        const char* name;
        std::string catalogueKind;  // of the one entry: "x" stops the reader with error 106, "4" is a fatal screen
        std::function<void(PtySession&)> end;
        bool killedBy;
        int code;  // the exit code, or the signal
    };
    const Case cases[] = {
        {"fatal screen", "4", nullptr, false, 0},
        {"SIGTERM", "1", [](PtySession& s) { s.Signal(SIGTERM); }, true, SIGTERM},
        {"SIGINT from another process", "1", [](PtySession& s) { s.Signal(SIGINT); }, true, SIGINT},
        {"hang-up", "1", [](PtySession& s) { s.Hangup(); }, true, SIGHUP},
        {"run-time stop", "x", nullptr, false, 106},
    };
    if (!e2e::HaveTool("zip")) GTEST_FAIL() << "zip is not installed: make test installs it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSmallIssue(work, "NUMMER1/");
        work.Write("NUMMER1/LUMORA.CFG",
                   CrLf({"Nummer ett", "Bo Ek", "[END]", "Hej", "ART1.TXT", "1", c.catalogueKind}));
        std::filesystem::remove(Archive("issue.zip"));
        e2e::RunTool({"zip", "-q", "../issue.zip", "LUMORA.CFG", "LOADING.NOW", "ART1.TXT"}, Issue());
        PtySession s(ReaderOn(Archive("issue.zip")));
        if (c.end) {
            WaitForMainScreen(s);
            EXPECT_EQ(PrivateFolders().size(), 1u);
            c.end(s);
        }
        const auto status = s.WaitForExit();
        ASSERT_TRUE(status) << s.Dump();
        EXPECT_TRUE(c.killedBy ? status->KilledBy(c.code) : status->ExitedWith(c.code)) << e2e::Describe(*status);
        ExpectNothingLeft();
    }
}

// The unpacking helper killed by SIGKILL in the middle of an unpack (stopped as soon as it is
// seen, then killed), and a reader installed without its helper: one line each, exit code 1,
// nothing left.
TEST_F(ArchivedIssue, AHelperKilledOrMissingIsOneLineAndLeavesNothing) {
    WriteSmallIssue(work, "NUMMER1/");
    std::vector<e2e::ZipMember> members = IssueMembers(work);
    for (int i = 0; i < 300; ++i) members.push_back({"DATA/F" + std::to_string(i), std::string(200000, 'x')});
    e2e::WriteBytes(Archive("big.zip"), e2e::ZipBytes(members));
    {
        SCOPED_TRACE("killed");
        e2e::SessionOptions options = ReaderOn(Archive("big.zip"));
        options.columns = 200;
        PtySession s(options);
        bool killed = false;
        s.WaitFor(
            [&] {
                const pid_t helper = support::ChildNamed(s.Pid(), "lumora-unpack");
                if (helper == 0) return false;
                // Stopped where it is, then killed: its unpack has begun, and not ended.
                ::kill(helper, SIGSTOP);
                ::kill(helper, SIGKILL);
                killed = true;
                return true;
            },
            10s);
        ASSERT_TRUE(killed) << s.Dump();
        ExpectExit(s, 1);
        const std::string line = "lumora: " + Archive("big.zip").string() +
                                 ": the unpacking helper lumora-unpack was ended by signal 9 (Killed)";
        EXPECT_EQ(e2e::RowsShowing(s, line).size(), 1u) << line << "\n" << s.Dump();
        ExpectNothingLeft();
    }
    {
        SCOPED_TRACE("not installed");
        e2e::TempDirectory installed;
        const std::filesystem::path alone = installed.path / "lumora";
        std::filesystem::copy_file(LUMORA_PATH, alone);
        e2e::SessionOptions options = ReaderOn(Archive("big.zip"));
        options.program = alone.string();
        options.columns = 200;
        PtySession s(options);
        ExpectExit(s, 1);
        const std::string line = "lumora: " + Archive("big.zip").string() +
                                 ": the unpacking helper lumora-unpack is not installed (no " +
                                 (installed.path / "lumora-unpack").string() + ")";
        EXPECT_EQ(e2e::RowsShowing(s, line).size(), 1u) << line << "\n" << s.Dump();
        ExpectNothingLeft();
    }
}

// Burns CPU on a few threads for as long as it lives, so that the ends below race as they
// would on a busy machine.
class Load {
public:
    explicit Load(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            workers_.emplace_back([this] {
                std::uint64_t n = 0;
                while (!stop_.load(std::memory_order_relaxed)) n = n * 6364136223846793005u + 1;
                sink_.store(n, std::memory_order_relaxed);
            });
        }
    }
    ~Load() {
        stop_ = true;
        for (std::thread& worker : workers_) worker.join();
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
    std::vector<std::thread> workers_;
};

// The small issue with many files beside it, so that removing them takes a while: signals
// sent meanwhile arrive while it goes on.
void WriteManyFilesArchive(const IssueFolder& work, const std::filesystem::path& archive) {
    WriteSmallIssue(work, "NUMMER1/");
    std::vector<e2e::ZipMember> members = IssueMembers(work);
    for (int n = 0; n < 3000; ++n) members.push_back({"EXTRA/F" + std::to_string(n) + ".TXT", "x"});
    e2e::WriteBytes(archive, e2e::ZipBytes(members));
}

// Sends SIGHUP, SIGTERM and SIGINT in turn, one every millisecond or two, until the reader has
// ended (the pid stays the reader's until WaitForExit reaps it: every signal reaches it).
void SignalUntilGone(PtySession& s) {
    const int signals[] = {SIGHUP, SIGTERM, SIGHUP, SIGINT};
    for (int k = 0; s.Running() && k < 5000; ++k) {
        s.Signal(signals[k % 4]);
        s.WaitFor([&] { return !s.Running(); }, e2e::milliseconds{1});
    }
}

// Twenty readers in a row on the archive of many files, under load: each, from the moment
// `begin` sets, is sent signals until it has gone, and must end by one and leave nothing.
void ArchivedIssue::SignalTwentyReaders(const std::function<void(PtySession&)>& begin) {
    WriteManyFilesArchive(work, Archive("issue.zip"));
    const Load load(2);
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        PtySession s(ReaderOn(Archive("issue.zip")));
        ASSERT_NO_FATAL_FAILURE(begin(s));
        SignalUntilGone(s);
        const auto status = s.WaitForExit();
        ASSERT_TRUE(status) << s.Dump();
        EXPECT_TRUE(status->KilledBy(SIGHUP) || status->KilledBy(SIGTERM) || status->KilledBy(SIGINT))
            << e2e::Describe(*status);
        ExpectNothingLeft();
        for (const auto& left : PrivateFolders()) std::filesystem::remove_all(left);
    }
}

// A hang-up brings more than one signal: the terminal's end, then the multiplexer's or the
// kernel's own SIGHUP, or anything else sent meanwhile. However many arrive while the reader
// ends, the unpacked copy is gone before the process is.
TEST_F(ArchivedIssue, AHangUpWithMoreSignalsDuringTheEndLeavesNothingTwentyTimes) {
    ASSERT_NO_FATAL_FAILURE(SignalTwentyReaders([&](PtySession& s) {
        WaitForMainScreen(s);
        ASSERT_EQ(PrivateFolders().size(), 1u);
        s.Hangup();
    }));
}

// Signals from the unpack's first moment on: whether they come during the unpack, between its
// end and the reader's own handlers, or after, the reader ends by one and leaves nothing.
TEST_F(ArchivedIssue, SignalsFromTheStartOnLeaveNothingTwentyTimes) {
    ASSERT_NO_FATAL_FAILURE(SignalTwentyReaders([&](PtySession& s) {
        // From the moment the private folder is there: the unpack has begun.
        ASSERT_TRUE(s.WaitFor([&] { return !PrivateFolders().empty() || !s.Running(); })) << s.Dump();
    }));
}

// What a reader killed with SIGKILL leaves goes at the next reader's start, without a word;
// a folder of a reader that still runs, another user's, and names that are not a reader's
// private folder stay.
TEST_F(ArchivedIssue, TheNextStartRemovesWhatAKilledReaderLeft) {
    WriteSmallIssue(work, "NUMMER1/");
    e2e::WriteBytes(Archive("issue.zip"), e2e::ZipBytes(IssueMembers(work)));
    std::filesystem::path killedOnes;
    {
        PtySession killed(ReaderOn(Archive("issue.zip")));
        WaitForMainScreen(killed);
        killed.Signal(SIGKILL);
        ASSERT_TRUE(killed.WaitForExit());
        ASSERT_EQ(PrivateFolders().size(), 1u);
        killedOnes = PrivateFolders().front();
    }
    PtySession running(ReaderOn(Archive("issue.zip")));
    WaitForMainScreen(running);
    EXPECT_FALSE(std::filesystem::exists(killedOnes)) << "the killed reader's folder is still there";
    ASSERT_EQ(PrivateFolders().size(), 1u);
    const std::filesystem::path runningOnes = PrivateFolders().front();

    // Folders the sweep must never take: another user's, and names of other programs.
    const std::vector<std::filesystem::path> others = {
        temporary.path / "lumora-Other1", temporary.path / "lumora-dos.Ab12Cd", temporary.path / "lumora-Abc1234",
        temporary.path / "lumoraXAbc123"};
    for (const auto& other : others) std::filesystem::create_directory(other);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(others[0].c_str(), 65534, 65534), 0);
    } else {
        std::filesystem::remove(others[0]);  // only root can make another user's folder
    }
    {
        PtySession second(ReaderOn(Archive("issue.zip")));
        WaitForMainScreen(second);
        EXPECT_TRUE(std::filesystem::exists(runningOnes)) << "the folder of a reader that runs was taken";
        for (const auto& other : others) {
            if (other != others[0] || asRoot) {
                EXPECT_TRUE(std::filesystem::exists(other)) << other;
            }
        }
        EXPECT_FALSE(e2e::ScreenShows(second, "lumora:")) << second.Dump();
        second.Key("Esc");
        second.Key("Esc");
        ExpectExit(second, 0);
    }
    running.Key("Esc");
    running.Key("Esc");
    ExpectExit(running, 0);
    EXPECT_FALSE(std::filesystem::exists(runningOnes));
    for (const auto& other : others) std::filesystem::remove_all(other);
    ExpectNothingLeft();
}

// Programs of an archived issue: a DOS picture runs in the emulator from the unpacked folder
// with its tail; a native script, stored executable, is a stranger's code and never runs.
TEST_F(ArchivedIssue, DosPicturesRunInTheEmulatorAndNativeProgramsNever) {
    WriteSmallIssue(work, "NUMMER1/");
    work.Write("NUMMER1/LUMORA.CFG", CrLf({"Nummer ett", "Bo Ek", "[END]", "Hej", "ART1.TXT", "1", "1", "Bilden",
                                           "TAIL.COM", "1", "2", "Skriptet", "RUN.SH", "1", "3"}));
    const std::filesystem::path mark = work.Path() / "RAN";
    std::vector<e2e::ZipMember> members = IssueMembers(work);
    members.push_back({"TAIL.COM", e2e::ReadFile(DOS_TAIL_COM_PATH)});
    members.push_back({"RUN.SH", "#!/bin/sh\necho ran > " + mark.string() + "\n", 0100755});
    e2e::WriteBytes(Archive("programs.zip"), e2e::ZipBytes(members));
    PtySession s(ReaderOn(Archive("programs.zip")));
    WaitForMainScreen(s);
    auto select = [&](int number) {
        s.Key("Right");
        const std::string shown = "  " + std::to_string(number);
        ASSERT_TRUE(s.WaitFor([&] { return s.RowText(21).substr(48, 3) == shown; })) << s.Dump();
    };
    if (e2e::HaveTool("dosbox")) {
        select(2);
        s.Key("Enter");
        EXPECT_TRUE(s.WaitFor([&] { return UnpackedFile("TAIL.TXT") == "/FAD"; }, e2e::milliseconds{30000}))
            << s.Dump();
        ASSERT_TRUE(s.WaitFor([&] {
            return s.TrimmedRowText(24).ends_with("╝") && s.TrimmedRowText(1) == "Nummer ett";
        })) << s.Dump();
    } else {
        ADD_FAILURE() << "dosbox is not installed (Debian package dosbox): make test installs it";
        select(2);
    }
    select(3);
    s.Key("Enter");
    EXPECT_TRUE(s.WaitForText("Ett fel har uppstått!")) << s.Dump();
    s.Type("x");
    ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(24).ends_with("╝"); })) << s.Dump();
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the script ran";
    s.Key("Esc");
    s.Key("Esc");
    ExpectExit(s, 0);
    ExpectNothingLeft();
}

// A hostile picture in a ZIP runs the emulator's own MOUNT to make a folder outside drive E:,
// writes there and copies a file from there into the issue: the confined emulator creates
// nothing outside the unpacked issue and its work folder, reads nothing there, and the reader
// comes back to its main screen.
TEST_F(ArchivedIssue, ADosPictureThatMountsAFolderOutsideReachesNothingThere) {
    if (!e2e::HaveTool("dosbox"))
        GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    const platform::ConfinementSupport support = platform::QueryConfinementSupport();
    if (!support.Available()) {
        GTEST_SKIP() << "this kernel offers no confinement (Landlock ABI " << support.landlockAbi
                     << "): a DOS program from an archive is not run at all";
    }
    e2e::TempDirectory outside;
    e2e::WriteBytes(outside.path / "SECRET.TXT", "secret of the user's");
    WriteSmallIssue(work, "NUMMER1/");
    work.Write("NUMMER1/LUMORA.CFG",
               CrLf({"Nummer ett", "Bo Ek", "[END]", "Hej", "ART1.TXT", "1", "1", "Bilden", "ESCAPE.COM", "1", "2"}));
    std::vector<e2e::ZipMember> members = IssueMembers(work);
    members.push_back({"ESCAPE.COM", e2e::ReadFile(DOS_ESCAPE_COM_PATH)});
    members.push_back({"WHERE.TXT", " E " + outside.path.string()});
    e2e::WriteBytes(Archive("escape.zip"), e2e::ZipBytes(members));
    PtySession s(ReaderOn(Archive("escape.zip")));
    WaitForMainScreen(s);
    s.Key("Right");
    ASSERT_TRUE(s.WaitFor([&] { return s.RowText(21).substr(48, 3) == "  2"; })) << s.Dump();
    s.Key("Enter");
    // The program ran to its end, and the reader is back on its main screen.
    EXPECT_TRUE(s.WaitFor([&] { return UnpackedFile("DONE.TXT") == "done"; }, e2e::milliseconds{30000})) << s.Dump();
    ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(24).ends_with("╝") && s.TrimmedRowText(1) == "Nummer ett"; }))
        << s.Dump();
    EXPECT_EQ(UnpackedFile("SEEN.TXT"), "");
    std::vector<std::string> outsideNames;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path)) {
        outsideNames.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(outsideNames, std::vector<std::string>{"SECRET.TXT"});
    // Nothing new beside the archive either: the work folder is the test's, under TMPDIR.
    std::vector<std::string> workNames;
    for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
        workNames.push_back(entry.path().filename().string());
    }
    std::sort(workNames.begin(), workNames.end());
    EXPECT_EQ(workNames, (std::vector<std::string>{"NUMMER1", "escape.zip"}));
    EXPECT_TRUE(std::filesystem::is_empty(home.path));
    s.Key("Esc");
    s.Key("Esc");
    ExpectExit(s, 0);
    ExpectNothingLeft();
}

}  // namespace
