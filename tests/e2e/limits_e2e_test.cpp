// Limits and permissions on a real terminal: too few file descriptors or too little memory are
// reported as what they are, and the colour file keeps a write protection and its mode, and is
// never written through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ends_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::ScreenShows;
using e2e::ShowsMainScreen;

// How one start under a limit went.
enum class Outcome { notStarted, refused, stopped, running, other };

// Whether the system can map the reader at all under `prepare`: for a program linked statically
// the kernel itself maps it, and when it cannot, the exec fails after the shell is gone, which
// the kernel ends with SIGSEGV before the program has run.
bool LoadsUnder(const std::string& prepare) {
    const std::string command = prepare + "; exec " + LUMORA_PATH + " --version >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return !(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
}

// Waits until the reader under `prepare` shows its main screen or ends, and says how it went;
// a running reader is ended by SIGTERM, which must give the terminal back as any end does.
Outcome StartUnder(const std::string& prepare, std::string& why) {
    IssueFolder folder;
    e2e::WriteSmallIssue(folder);
    PtySession s(e2e::ReaderAfter(folder, prepare));
    s.WaitFor([&] { return ShowsMainScreen(s) || !s.Running(); });
    if (s.Running()) {
        s.Signal(SIGTERM);
        const auto status = s.WaitForExit(10s);
        EXPECT_TRUE(status && status->KilledBy(SIGTERM)) << s.Dump();
        ExpectTerminalRestored(s);
        return Outcome::running;
    }
    const auto status = s.WaitForExit(10s);
    why = (status ? e2e::Describe(*status) : std::string("?")) + "\n" + s.Dump();
    // The system's loader (or the kernel) could not even map the program, or set up its first
    // thread: nothing of the reader ran.
    if (s.Output().find("error while loading shared libraries") != std::string::npos ||
        s.Output().find("cannot allocate TLS data structures for initial thread") != std::string::npos) {
        return Outcome::notStarted;
    }
    if (status && status->KilledBy(SIGSEGV) && s.BytesReceived() == 0 && !LoadsUnder(prepare)) {
        return Outcome::notStarted;
    }
    if (!status || !status->exited) return Outcome::other;
    ExpectTerminalRestored(s);
    if (status->code == 1 && ScreenShows(s, "lumora: cannot set up the terminal")) return Outcome::refused;
    if (status->code == 4 && ScreenShows(s, "lumora: run-time error 4 (too many open files) in ")) return Outcome::stopped;
    if (status->code == 203 && ScreenShows(s, "lumora: run-time error 203 (heap overflow)")) return Outcome::stopped;
    if (status->code == 70 && ScreenShows(s, "lumora: internal error")) return Outcome::stopped;
    return Outcome::other;
}

TEST(Limits, TooFewFileDescriptorsAreReportedAsWhatTheyAre) {
    // The sanitizers' runtime needs descriptors of its own: with too few its checks fail first.
    if (e2e::sanitized) GTEST_SKIP() << "the sanitizers cannot work with a handful of file descriptors";
    bool refused = false;
    bool stopped = false;
    for (int descriptors = 3; descriptors <= 10; ++descriptors) {
        SCOPED_TRACE("ulimit -n " + std::to_string(descriptors));
        std::string why;
        const Outcome outcome = StartUnder("ulimit -n " + std::to_string(descriptors), why);
        // Never "files missing" with exit code 0, never an unknown terminal type. With the
        // fewest the system cannot even load the program.
        EXPECT_NE(outcome, Outcome::other) << why;
        refused = refused || outcome == Outcome::refused;
        stopped = stopped || outcome == Outcome::stopped;
    }
    EXPECT_TRUE(refused) << "no limit was low enough to stop the terminal's set-up";
    EXPECT_TRUE(stopped) << "no limit stopped the reader while it read the issue";
}

TEST(Limits, RunningOutOfMemoryEndsWithOneLineAndNeverAnAbort) {
    if (e2e::sanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit here leaves";
    // From plenty down to where the system cannot even load the program, coarsely; then finely
    // over the last stretch, where each allocation of the start is the one that fails.
    int lastRunning = 0;
    int kilobytes = 256 * 1024;
    std::string why;
    for (; kilobytes > 1024; kilobytes = kilobytes / 4 * 3) {
        const Outcome outcome = StartUnder("ulimit -v " + std::to_string(kilobytes), why);
        if (outcome == Outcome::notStarted) break;
        ASSERT_TRUE(outcome == Outcome::running || outcome == Outcome::stopped) << "ulimit -v " << kilobytes << ": " << why;
        if (outcome == Outcome::running) lastRunning = kilobytes;
    }
    ASSERT_GT(lastRunning, 0) << "the reader never started";
    // Whether a limit that lets the program load leaves too little for the reader's start
    // depends on the libraries it loads; OutOfMemoryAnywhereIsTheRunTimeStop203 runs out for
    // certain.
    for (int fine = lastRunning - 128; fine > kilobytes; fine -= 128) {
        SCOPED_TRACE("ulimit -v " + std::to_string(fine));
        const Outcome outcome = StartUnder("ulimit -v " + std::to_string(fine), why);
        if (outcome == Outcome::notStarted) break;
        EXPECT_TRUE(outcome == Outcome::running || outcome == Outcome::stopped) << why;
    }
}

TEST(Limits, OutOfMemoryAnywhereIsTheRunTimeStop203) {
    struct Case {
        const char* name;
        const char* fault;
    };
    const Case cases[] = {
        {"an allocation fails", "memory:A.TXT"},
        {"no memory is left to throw in", "terminate:A.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        e2e::WriteSmallIssue(folder);
        auto options = folder.Reader();
        options.program = LUMORA_FAULTY_PATH;
        options.environment["LUMORA_FAULT"] = c.fault;
        PtySession s(options);
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 203));
        EXPECT_EQ(e2e::RowsShowing(s, "lumora: run-time error 203 (heap overflow)").size(), 1u) << s.Dump();
        ExpectTerminalRestored(s);
    }
}

TEST(ColourFile, ASaveKeepsAWriteProtectionAndTheModeAndNeverFollowsALink) {
    struct Case {
        const char* name;
        mode_t mode;       // of the old LUMORA.CLR; 0: a link to a file outside the folder
        bool saves;
    };
    const Case cases[] = {
        {"a read-only file is kept, the save fails", 0444, false},
        {"a writable file keeps its mode", 0640, true},
        {"a link is replaced by a plain file, its target untouched", 0, true},
    };
    const std::string old = "3\r\n4\r\n5\r\n6\r\n";
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        IssueFolder elsewhere;
        e2e::WriteSmallIssue(folder);
        const auto clr = folder.Path() / "LUMORA.CLR";
        const auto target = elsewhere.Path() / "TARGET.CLR";
        if (c.mode == 0) {
            elsewhere.Write("TARGET.CLR", old);
            std::filesystem::create_symlink(target, clr);
        } else {
            folder.Write("LUMORA.CLR", old);
            ASSERT_EQ(::chmod(clr.c_str(), c.mode), 0);
        }
        PtySession s(folder.Reader());
        ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s); })) << s.Dump();
        ASSERT_NO_FATAL_FAILURE(e2e::SaveAChangedColour(s));
        if (!c.saves) {
            ASSERT_TRUE(s.WaitForText("Ett fel uppstod när inställningarna skulle sparas.", 2)) << s.Dump();
            s.Type("x");
        }
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
        EXPECT_TRUE(ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
        struct stat info {};
        ASSERT_EQ(::lstat(clr.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        const mode_t expectedMode = c.mode != 0 ? c.mode : (0666 & ~mask);
        EXPECT_EQ(info.st_mode & 0777, expectedMode);
        // The frame colour stepped from 3 to 4 by F2; the others as before.
        EXPECT_EQ(folder.Read("LUMORA.CLR"), c.saves ? "4\r\n4\r\n5\r\n6\r\n" : old);
        if (c.mode == 0) {
            EXPECT_EQ(elsewhere.Read("TARGET.CLR"), old) << "written through the link";
        }
        // Nothing else was left in the folder by the save.
        EXPECT_EQ(folder.Snapshot().size(), 4u);
    }
}

}  // namespace
