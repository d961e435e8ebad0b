// OpenIssue on archives made in the test: which folder is the issue, what the unpacked files
// look like, the limits, the end by a signal during an unpack, and what is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/archive_fixtures.h"
#include "platform/system_services.h"
#include "source/issue_source.h"
#include "support/child_processes.h"
#include "system/confinement.h"

namespace {

namespace fs = std::filesystem;
using e2e::ZipMember;

// OpenIssue's issue, or null with `error` set to the reason it failed.
std::unique_ptr<source::IssueSource> Open(const std::string& path, std::string& error,
                                          const source::OpenOptions& options = {}) {
    platform::ProcessEnvironment environment;
    platform::Result<std::unique_ptr<source::IssueSource>> opened = source::OpenIssue(path, environment, options);
    if (!opened) {
        error = opened.error().message;
        return nullptr;
    }
    return std::move(*opened);
}

// A folder of the test's own, set as TMPDIR while the object lives; archives are made beside it.
class OpenIssueTest : public ::testing::Test {
protected:
    OpenIssueTest() {
        std::string pattern = (fs::temp_directory_path() / "lumora-source-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directory(Temporary());
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr) oldTmpdir_ = old;
        ::setenv("TMPDIR", Temporary().c_str(), 1);
    }
    ~OpenIssueTest() override {
        if (oldTmpdir_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        fs::remove_all(root_);
    }

    fs::path Temporary() const { return root_ / "tmp"; }
    // The unpacking helper this build made, which the test program does not have beside it.
    static source::OpenOptions Options() {
        source::OpenOptions options;
        options.unpackHelper = LUMORA_UNPACK_PATH;
        return options;
    }
    bool NothingLeft() const { return fs::is_empty(Temporary()); }

    // Calls with the same name write to the same path, so a test that needs two archives at once
    // must name them.
    std::string Zip(const std::vector<ZipMember>& members, const std::string& name = "issue.zip") const {
        const fs::path path = root_ / name;
        e2e::WriteBytes(path, e2e::ZipBytes(members));
        return path.string();
    }

    fs::path root_;
    std::string oldTmpdir_;
};

TEST_F(OpenIssueTest, TheIssueIsTheShallowestFolderWithACatalogueThenTheFirstInByteOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string folder;  // relative to the top of the unpacked tree
    };
    const Case cases[] = {
        {"at the top", {"LUMORA.CFG", "SUB/LUMORA.CFG"}, ""},
        {"in one folder", {"NUMMER1/LUMORA.CFG", "NUMMER1/ART1.TXT"}, "NUMMER1"},
        {"in lower case", {"nummer1/lumora.cfg"}, "nummer1"},
        {"two at one depth", {"B/LUMORA.CFG", "A/lumora.cfg"}, "A"},
        {"the shallower wins", {"A/B/LUMORA.CFG", "Z/LUMORA.CFG"}, "Z"},
        {"byte order, not letter order", {"a/LUMORA.CFG", "B/LUMORA.CFG"}, "B"},
        {"a folder named like the catalogue is no catalogue", {"X/LUMORA.CFG/", "Y/LUMORA.CFG"}, "Y"},
        {"none", {"ART1.TXT"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZipMember> members;
        for (const std::string& file : c.files) members.push_back({file, file.ends_with("/") ? "" : "x"});
        std::string error;
        auto issue = Open(Zip(members), error, Options());
        ASSERT_TRUE(issue) << error;
        EXPECT_EQ(issue->Kind(), source::IssueKind::archive);
        const fs::path top = *fs::path(issue->Folder()).lexically_relative(Temporary()).begin();
        EXPECT_EQ(fs::path(issue->Folder()).lexically_relative(Temporary() / top).lexically_normal(),
                  fs::path(c.folder.empty() ? "." : c.folder));
        issue.reset();
        EXPECT_TRUE(NothingLeft());
    }
}

TEST_F(OpenIssueTest, UnpackedFilesAreNeverExecutableAndNamesAreUtf8) {
    std::string error;
    // Code page 437 as DOS stored it, and UTF-8 as a zip of today stores it, without a flag.
    auto issue = Open(Zip({{"RUN.SH", "#!/bin/sh\n", 0100755},
                           {"B\x8ER.TXT", "dos"},
                           {"V\xC3\xA4lkommen.txt", "unix"},
                           {"SUB/", "", 040777}}),
                      error, Options());
    ASSERT_TRUE(issue) << error;
    const fs::path folder = issue->Folder();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((folder / "RUN.SH").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((folder / "SUB").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(fs::exists(folder / "B\xC3\x84R.TXT"));
    EXPECT_TRUE(fs::exists(folder / "V\xC3\xA4lkommen.txt"));
    issue->Remove();
    issue->Remove();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(OpenIssueTest, LimitsRefuseTheArchiveAndLeaveNothing) {
    struct Case {
        const char* name;
        std::vector<ZipMember> members;
        source::Limits limits;
        std::string reason;
    };
    const Case cases[] = {
        {"members", {{"A", "a"}, {"B", "b"}, {"C/", ""}}, {2, 1 << 20, 1000}, "more than 2 members"},
        {"bytes in all",
         {{"A", std::string(600000, 'a')}, {"B", std::string(600000, 'b')}},
         {10, 1 << 20, 1000},
         "more than 1 MB unpacked in all"},
        {"a member twice", {{"A", "a"}, {"A", "b"}}, {}, "member 'A' comes twice"},
        {"a file named by nothing but '.'", {{".", "x", 0100644}}, {}, "member '.' names no file"},
        {"a folder in the way of a file",
         {{"A", "a"}, {"A/B", "b"}},
         {},
         "cannot unpack 'A/B': a file of the same name is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::string path = Zip(c.members);
        source::OpenOptions options = Options();
        options.limits = c.limits;
        EXPECT_FALSE(Open(path, error, options));
        EXPECT_EQ(error, path + ": " + c.reason);
        EXPECT_TRUE(NothingLeft());
    }
}

TEST_F(OpenIssueTest, FoldersAndOtherPathsAreNotUnpacked) {
    std::string error;
    auto folder = Open(root_.string(), error, Options());
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(folder->Kind(), source::IssueKind::folder);
    EXPECT_EQ(folder->Folder(), fs::canonical(root_).string());
    EXPECT_TRUE(folder->SavedColours().empty());
    folder->Remove();
    EXPECT_TRUE(fs::exists(root_));
    EXPECT_FALSE(Open("/dev/null", error, Options()));
    EXPECT_EQ(error, "/dev/null: not a folder, an archive or a disk image");
    EXPECT_FALSE(Open((root_ / "missing.zip").string(), error, Options()));
    EXPECT_EQ(error, (root_ / "missing.zip").string() + ": No such file or directory");
}

TEST_F(OpenIssueTest, ATmpdirThatIsNoAbsoluteFolderIsPassedOver) {
    const std::string path = Zip({{"LUMORA.CFG", "x"}});
    for (const char* tmpdir : {"relative/dir", "/no/such/folder", ""}) {
        SCOPED_TRACE(tmpdir);
        ::setenv("TMPDIR", tmpdir, 1);
        std::string error;
        auto issue = Open(path, error, Options());
        ASSERT_TRUE(issue) << error;
        EXPECT_TRUE(issue->Folder().starts_with("/tmp/lumora-")) << issue->Folder();
    }
}

TEST_F(OpenIssueTest, AMissingUnpackerNamesItsPackage) {
    const std::string path = Zip({{"LUMORA.CFG", "x", 0, 1}}, "shrunk.zip");
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    std::string error;
    EXPECT_FALSE(Open(path, error, Options()));
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(error, path + ": the unpacker 7zz is not installed (install the Debian package 7zip)");
    EXPECT_TRUE(NothingLeft());
}

// An ending signal during an unpack: what was unpacked goes, then the process ends by that
// signal. The progress report, asked for at once, is where the signal is sent.
TEST_F(OpenIssueTest, ASignalDuringAnUnpackRemovesItThenEndsTheProcessByIt) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 50; ++i) members.push_back({"F" + std::to_string(i), std::string(100000, 'x')});
    const std::string path = Zip(members);
    for (const int signal : {SIGTERM, SIGHUP, SIGUSR1}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            source::OpenOptions options = Options();
            options.progressAfter = std::chrono::milliseconds(0);
            options.progress = [signal](std::string_view line) {
                if (!line.empty()) ::kill(::getpid(), signal);
            };
            std::string error;
            Open(path, error, options);
            ::_exit(0);  // not reached when the signal ended the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(NothingLeft());
    }
}

TEST_F(OpenIssueTest, ProgressIsReportedAndWipedAtTheEnd) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 3; ++i) members.push_back({"F" + std::to_string(i), std::string(100000, 'x')});
    const std::string path = Zip(members);
    std::vector<std::string> reports;
    source::OpenOptions options = Options();
    options.progressAfter = std::chrono::milliseconds(0);
    options.progress = [&](std::string_view line) { reports.emplace_back(line); };
    std::string error;
    ASSERT_TRUE(Open(path, error, options)) << error;
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(reports.front().starts_with("lumora: unpacking " + path + ": ")) << reports.front();
    EXPECT_TRUE(reports.front().ends_with(" %")) << reports.front();
    EXPECT_EQ(reports.back(), "");
}

// The helper killed in the middle of an unpack: stopped at its first report, with part of the
// issue written, then killed. One line says so, and nothing is left.
TEST_F(OpenIssueTest, AHelperKilledInTheMiddleOfAnUnpackLeavesNothing) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 100; ++i) members.push_back({"F" + std::to_string(i), std::string(200000, 'x')});
    const std::string path = Zip(members);
    source::OpenOptions options = Options();
    options.progressAfter = std::chrono::milliseconds(0);
    bool killed = false;
    options.progress = [&](std::string_view line) {
        if (line.empty() || killed) return;
        const pid_t helper = support::ChildNamed(::getpid(), "lumora-unpack");
        ASSERT_NE(helper, 0);
        ::kill(helper, SIGSTOP);
        // Nothing written yet: on to its next report.
        if (NothingLeft() || fs::is_empty(*fs::directory_iterator(Temporary()))) {
            ::kill(helper, SIGCONT);
            return;
        }
        ::kill(helper, SIGKILL);
        killed = true;
    };
    std::string error;
    EXPECT_FALSE(Open(path, error, options));
    EXPECT_TRUE(killed);
    EXPECT_EQ(error, path + ": the unpacking helper lumora-unpack was ended by signal 9 (Killed)");
    EXPECT_TRUE(NothingLeft());
}

// A helper that is missing, or that does not do what a helper does: one line each, nothing left.
TEST_F(OpenIssueTest, AHelperThatIsMissingOrBrokenIsOneLine) {
    struct Case {
        const char* name;
        std::string helper;
        std::string reason;
    };
    const std::string missing = (root_ / "bin" / "lumora-unpack").string();
    const Case cases[] = {
        {"not installed", missing, "the unpacking helper lumora-unpack is not installed (no " + missing + ")"},
        {"no answer", "/bin/true", "the unpacking helper lumora-unpack failed (exit code 0)"},
        {"a failure without a reason", "/bin/false", "the unpacking helper lumora-unpack failed (exit code 1)"},
        {"words that are no message", "/bin/echo",
         "the unpacking helper lumora-unpack sent a message it should not have"},
    };
    const std::string path = Zip({{"LUMORA.CFG", "x"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source::OpenOptions options = Options();
        options.unpackHelper = c.helper;
        std::string error;
        EXPECT_FALSE(Open(path, error, options));
        EXPECT_EQ(error, path + ": " + c.reason);
        EXPECT_TRUE(NothingLeft());
    }
}

// The helper is confined: a fault that would write a member (whose name passed the name rules)
// beside the private folder, into the archive's folder or into the archive itself reaches none
// of them, while the private folder takes the member. The probe stands in for the helper and
// checks from inside.
TEST_F(OpenIssueTest, TheHelperCannotWriteOutsideItsPrivateFolder) {
    if (!platform::QueryConfinementSupport().Available()) GTEST_SKIP() << "this kernel offers no confinement";
    const std::string path = Zip({{"LUMORA.CFG", "x"}});
    source::OpenOptions options = Options();
    options.unpackHelper = UNPACK_ESCAPE_PROBE_PATH;
    std::string error;
    auto issue = Open(path, error, options);
    ASSERT_TRUE(issue) << error;
    EXPECT_TRUE(fs::exists(fs::path(issue->Folder()) / "INSIDE.TXT"));
    EXPECT_FALSE(fs::exists(Temporary() / "ESCAPED.TXT"));
    EXPECT_FALSE(fs::exists(root_ / "ESCAPED.TXT"));
    issue->Remove();
    EXPECT_TRUE(NothingLeft());
}

}  // namespace
