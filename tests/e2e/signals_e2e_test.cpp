// The reader's own ends by signals on a real terminal: every signal whose default ends a
// process, a signal ignored from the start, reads of any length, a window size curses cannot
// address, and a report written to a broken pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ends_support.h"

#ifndef JOB_CHILD_PATH
#error "JOB_CHILD_PATH must name the job child, which also starts a program with a broken standard error"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::ScreenShows;
using e2e::ShowsMainScreen;

TEST(OtherSignals, EverySignalThatEndsAProcessGivesTheTerminalBackFirst) {
    // Some of these signals, such as SIGQUIT and SIGSEGV, dump core by default.
    e2e::NoCoreDumps();
    struct Case {
        const char* name;
        int signal;
        bool fault;  // handled by the restore prepared at start
    };
    const Case cases[] = {
        {"SIGQUIT", SIGQUIT, false},   {"SIGPIPE", SIGPIPE, false}, {"SIGUSR1", SIGUSR1, false},
        {"SIGUSR2", SIGUSR2, false},   {"SIGALRM", SIGALRM, false}, {"SIGVTALRM", SIGVTALRM, false},
        {"SIGPROF", SIGPROF, false},   {"SIGXCPU", SIGXCPU, false}, {"SIGXFSZ", SIGXFSZ, false},
        {"SIGSEGV", SIGSEGV, true},    {"SIGBUS", SIGBUS, true},    {"SIGFPE", SIGFPE, true},
        {"SIGILL", SIGILL, true},      {"SIGABRT", SIGABRT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        e2e::WriteSmallIssue(folder);
        PtySession s(folder.Reader());
        // The signal waits for the main screen; sent earlier, it could arrive before the terminal
        // had been changed, and the restore would go untested.
        ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s); })) << s.Dump();
        s.Signal(c.signal);
        const auto status = s.WaitForExit(10s);
        ASSERT_TRUE(status) << "still running\n" << s.Dump();
        // A sanitizer's own report of a fault ends the process its way, after the restore.
        if (c.fault && e2e::sanitized) {
            EXPECT_FALSE(status->ExitedWith(0)) << e2e::Describe(*status);
        } else {
            // The restore must be followed by death from the same signal: an ordinary exit, even
            // with a non-zero code, fails here.
            EXPECT_TRUE(status->KilledBy(c.signal)) << e2e::Describe(*status);
        }
        ExpectTerminalRestored(s);
    }
}

TEST(OtherSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    IssueFolder folder;
    e2e::WriteSmallIssue(folder);
    // A signal ignored by the shell stays ignored across exec, whereas a caught one would go back
    // to its default.
    PtySession s(e2e::ReaderAfter(folder, "trap '' HUP USR1"));
    ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s); })) << s.Dump();
    s.Signal(SIGHUP);
    s.Signal(SIGUSR1);
    // Still reading keys: the selection moves to entry 2.
    s.Key("Right");
    // The entry number starts in column 45 but at byte 48: two of the 44 columns before it hold
    // frame characters of three UTF-8 bytes each, so 44 + 2 * 2 = 48.
    EXPECT_TRUE(s.WaitFor([&] { return s.RowText(21).substr(48, 3) == "  2"; })) << s.Dump();
    EXPECT_TRUE(s.Running());
    // SIGTERM is not in the trap, so it must still end the reader: ignoring holds for each signal
    // separately.
    s.Signal(SIGTERM);
    const auto status = s.WaitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->KilledBy(SIGTERM)) << e2e::Describe(*status);
    ExpectTerminalRestored(s);
}

// Where the reader has `file` open, how far it has read in it; -1 while it has it not open.
long long ReadPosition(pid_t pid, const std::filesystem::path& file) {
    // With an error code, a process that is already gone gives an empty listing and so -1, not an
    // exception.
    std::error_code error;
    const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        // The link holds the absolute path, so `file` must be spelled the same way; a link that
        // cannot be read gives an empty path and is passed over.
        if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
        std::string key;
        long long position = -1;
        // The file is read word by word until "pos:", whose next word is the offset in decimal.
        // This counts what the kernel has handed over, which may be ahead of what the reader has
        // processed.
        while (info >> key) {
            if (key == "pos:" && info >> position) return position;
        }
    }
    return -1;
}

TEST(LongReads, ASignalIsHonouredDuringAReadOfAnyLength) {
    if (!std::filesystem::exists("/proc/self/fdinfo")) GTEST_SKIP() << "no /proc to see the read in";
    struct Case {
        const char* name;
        const char* file;  // made a sparse file of 64 GB: one line of NUL bytes
        int signal;        // 0: the terminal hangs up
    };
    const Case cases[] = {
        {"an article line, SIGTERM", "STOR.TXT", SIGTERM},
        {"an article line, hang-up", "STOR.TXT", 0},
        {"a catalogue line, SIGTERM", "LUMORA.CFG", SIGTERM},
    };
    constexpr long long size = 64LL << 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        e2e::WriteSmallIssue(folder, "STOR.TXT");
        const std::filesystem::path big = folder.Path() / c.file;
        std::filesystem::remove(big);
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Growing the file this way writes no data: the hole reads as NUL bytes with no line end,
        // so the reader's line never finishes.
        const bool sparse = ::ftruncate(fd, size) == 0;
        ::close(fd);
        // The skip leaves the whole test, so the remaining cases are not run either.
        if (!sparse) GTEST_SKIP() << "no sparse file of 64 GB here";
        PtySession s(folder.Reader());
        // Well into the read, which alone would last minutes.
        ASSERT_TRUE(s.WaitFor([&] { return ReadPosition(s.Pid(), big) > (16LL << 20); })) << s.Dump();
        if (c.signal != 0) {
            s.Signal(c.signal);
        } else {
            s.Hangup();
        }
        const auto status = s.WaitForExit(10s);
        ASSERT_TRUE(status) << "the read went on";
        EXPECT_TRUE(status->KilledBy(c.signal != 0 ? c.signal : SIGHUP)) << e2e::Describe(*status);
        // After a hang-up there is no terminal left to check.
        if (c.signal != 0) ExpectTerminalRestored(s);
    }
}

TEST(WindowSizes, ASizeCursesCannotAddressShowsTheNoticeUntilAUsableOneComes) {
    struct Case {
        const char* name;
        int columns;
        int rows;
    };
    // The kernel keeps each dimension in an unsigned 16-bit field, so 65,535 is the largest; in a
    // signed 16-bit number 40,000 would turn into -25,536.
    const Case cases[] = {
        {"wider than 32,767", 40000, 25},
        {"taller than 32,767", 80, 40000},
        {"both, as large as it gets", 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        e2e::WriteSmallIssue(folder);
        PtySession s(folder.Reader());
        ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s); })) << s.Dump();
        s.ReportSize(c.columns, c.rows);
        // The notice must name the true size, for example "(nu 40000 × 25)", so a wrapped or
        // clamped number fails.
        const std::string size = "(nu " + std::to_string(c.columns) + " × " + std::to_string(c.rows) + ")";
        ASSERT_TRUE(s.WaitFor([&] { return ScreenShows(s, "Terminalen är för liten") && ScreenShows(s, size); }))
            << s.Dump();
        s.ReportSize(80, 25);
        ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s) && !ScreenShows(s, "Terminalen"); })) << s.Dump();
        // A fatal failure inside a helper returns only from the helper; the wrapper makes it end
        // this test too.
        ASSERT_NO_FATAL_FAILURE(e2e::QuitFromMainScreen(s));
        ExpectTerminalRestored(s);
    }
}

TEST(WindowSizes, AReaderStartedInASizeCursesCannotAddressWaitsForAUsableOne) {
    IssueFolder folder;
    e2e::WriteSmallIssue(folder);
    // The size is set before the reader starts, so it meets the bad size during its own start-up
    // and not through a later change.
    PtySession s(e2e::ReaderAfter(folder, "stty cols 40000 rows 25"));
    ASSERT_TRUE(s.WaitFor([&] { return ScreenShows(s, "(nu 40000 × 25)"); })) << s.Dump();
    s.ReportSize(80, 25);
    ASSERT_TRUE(s.WaitFor([&] { return ShowsMainScreen(s); })) << s.Dump();
    ASSERT_NO_FATAL_FAILURE(e2e::QuitFromMainScreen(s));
    ExpectTerminalRestored(s);
}

TEST(Reports, ARunTimeStopReportedToABrokenPipeKeepsItsExitCode) {
    IssueFolder folder;
    e2e::WriteSmallIssue(folder);
    // "12a" is not a valid number, which provokes the run-time stop.
    folder.Write("LUMORA.CLR", "12a\r\n");
    auto options = folder.Reader();
    options.program = JOB_CHILD_PATH;
    options.arguments = {"brokenstderr", LUMORA_PATH};
    PtySession s(options);
    // Writing to a pipe nobody reads raises SIGPIPE, which by default would kill the reader and
    // hide the code 106.
    ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 106));
    ExpectTerminalRestored(s);
}

}  // namespace
