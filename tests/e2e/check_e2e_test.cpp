// lumora check and --fix as a maker of issues runs them on a terminal: an issue made on a modern
// machine (UTF-8, line feeds alone) is reported, repaired, reported clean, and then read by the
// reader with the right letters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/e2e_checks.h"
#include "e2e/ends_support.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

extern char** environ;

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

// A 2 GB article, sparse on the disk, under a memory limit of about 1 GB: --fix refuses it with
// one line and exit code 2, never an abort, and leaves it as it was.
TEST(CheckCommand, FixRefusesAnArticleTooLargeToRepairWithOneLine) {
    if (e2e::sanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit here leaves";
    IssueFolder folder;
    WriteModernIssue(folder);
    {
        std::ofstream big(folder.Path() / "A.TXT", std::ios::binary | std::ios::trunc);
        big << "rad ett\n";
    }
    std::filesystem::resize_file(folder.Path() / "A.TXT", std::uintmax_t{2} << 30);
    struct stat before {};
    ASSERT_EQ(::stat((folder.Path() / "A.TXT").c_str(), &before), 0);
    e2e::SessionOptions options = folder.Reader();
    options.program = "/bin/sh";
    options.arguments = {"-c", "ulimit -v 1000000; exec \"$0\" check --fix", LUMORA_PATH};
    PtySession s(options);
    const auto status = s.WaitForExit(e2e::milliseconds{60000});
    ASSERT_TRUE(status.has_value()) << s.Output();
    EXPECT_TRUE(status->ExitedWith(2)) << e2e::Describe(*status) << "\n" << s.Output();
    const std::string output = s.Output();
    EXPECT_NE(output.find("lumora: check: A.TXT is larger than 4 MB, more than --fix repairs; it is unchanged"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("terminate"), std::string::npos) << output;
    // The catalogue before it was repaired, A.TXT itself not.
    EXPECT_NE(output.find("fixed LUMORA.CFG"), std::string::npos) << output;
    struct stat after {};
    ASSERT_EQ(::stat((folder.Path() / "A.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The bytes of `path` when it is a plain file, read from what was opened: never through a link,
// which the swapper below may put in its place at any moment.
std::string PlainFileBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Another user of the folder swaps A.TXT, again and again, between a plain article and a link
// to a file outside: over 400 runs of --fix the outside file's contents never land in the
// folder, and the link is never replaced by a file of its own.
TEST(CheckCommand, FixNeverWritesWhatALinkSwappedInMeanwhileNames) {
    IssueFolder folder;
    WriteModernIssue(folder);
    e2e::TempDirectory outside;
    const std::string secret = "OUTSIDE SECRET\nsecond line\n";  // line feeds alone: --fix would change it
    { std::ofstream(outside.path / "SECRET.TXT", std::ios::binary) << secret; }
    const std::filesystem::path article = folder.Path() / "A.TXT";
    const std::string plain = "plain article\nline two\n";

    const pid_t swapper = fork();
    if (swapper == 0) {
        const std::string link = (folder.Path() / "swap-link").string();
        const std::string file = (folder.Path() / "swap-file").string();
        while (true) {
            ::unlink(link.c_str());
            if (::symlink((outside.path / "SECRET.TXT").c_str(), link.c_str()) == 0) ::rename(link.c_str(), article.c_str());
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, plain.data(), plain.size());
                ::close(fd);
                ::rename(file.c_str(), article.c_str());
            }
        }
    }
    ASSERT_GT(swapper, 0);
    // Ended on every way out of the test, a failed assertion included.
    struct Ended {
        pid_t pid;
        ~Ended() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ended{swapper};
    int linksSeen = 0;
    for (int run = 0; run < 400; ++run) {
        pid_t child = -1;
        const std::string program = LUMORA_PATH;
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("check"), const_cast<char*>("--fix"),
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
        ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "run " << run << " ended by signal " << WTERMSIG(status);
        struct stat now {};
        if (::lstat(article.c_str(), &now) == 0 && S_ISLNK(now.st_mode)) ++linksSeen;
        // No plain file of the folder holds the outside file's bytes, repaired or not.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            ASSERT_EQ(PlainFileBytes(entry.path()).find("OUTSIDE SECRET"), std::string::npos)
                << "run " << run << ": " << entry.path();
        }
    }
    // The outside file is as it was, and the swapper did swap links in.
    EXPECT_EQ(e2e::ReadFile(outside.path / "SECRET.TXT"), secret);
    EXPECT_GT(linksSeen, 0);
}

}  // namespace
