// Child programs as jobs on a real terminal: signals that end the reader while a child runs,
// stopping and continuing, and whatever a child leaves behind; the reader always gets its
// terminal back and nothing it started outlives it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "e2e_checks.h"
#include "harness.h"
#include "issue_folder.h"

#ifndef JOB_CHILD_PATH
#error "JOB_CHILD_PATH must name the child program of the job tests"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::ScreenShows;

constexpr const char* issueTitle = "Jobbnumret";

// An issue whose second entry is a program that runs the job child as `how` says.
void WriteIssue(const IssueFolder& folder, const std::string& how) {
    folder.Write("LUMORA.CFG", CrLf({issueTitle, "Anna", "[END]", "Artikeln", "A.TXT", "1", "0", "Programmet",
                                     "JOBB", "1", "3"}));
    folder.Write("LOADING.NOW", "Laddar\r\n");
    folder.Write("A.TXT", "Artikeltext\r\n");
    folder.Write("JOBB", "#!/bin/sh\nexec " + std::string(JOB_CHILD_PATH) + " " + how + "\n", true);
}

// The process id a program wrote to `name` in the issue folder, or 0.
pid_t PidIn(const IssueFolder& folder, const std::string& name) {
    const std::string text = folder.Read(name);
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

bool GroupGone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }

// Starts the program entry from the main screen: Right, then Enter.
void StartTheProgram(PtySession& s) {
    ASSERT_TRUE(s.WaitForText("Artikeltext", 2)) << s.Dump();
    s.Key("Right");
    ASSERT_TRUE(s.WaitFor([&] { return s.RowText(21).substr(48, 3) == "  2"; })) << s.Dump();
    s.Key("Enter");
}

// The main screen after the run, and the reader taking keys: the article opens again.
void ExpectTheReaderBack(PtySession& s) {
    ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(1) == issueTitle && !s.CursorVisible(); })) << s.Dump();
    s.Key("Left");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitForText("Artikeltext", 2)) << s.Dump();
    EXPECT_FALSE(s.Modes().Cooked()) << "the reader's own modes are back";
}

void Quit(PtySession& s) {
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Tryck på ESC för att avsluta", 25)) << s.Dump();
    s.Key("Esc");
}

TEST(ChildJobs, ASignalThatEndsTheReaderWhileAChildRunsEndsBoth) {
    struct Case {
        std::string_view name;
        int signal;  // 0: the terminal hangs up
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT from another process", SIGINT},
                          {"the terminal hung up", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        WriteIssue(folder, "wait");
        PtySession s(folder.Reader());
        StartTheProgram(s);
        ASSERT_TRUE(s.WaitForText("barn-kör")) << s.Dump();
        const pid_t child = PidIn(folder, "child.pid");
        ASSERT_GT(child, 0);
        if (c.signal != 0) {
            s.Signal(c.signal);
        } else {
            s.Hangup();
        }
        const auto status = s.WaitForExit(10s);
        ASSERT_TRUE(status) << "still running\n" << s.Dump();
        EXPECT_TRUE(status->KilledBy(c.signal != 0 ? c.signal : SIGHUP)) << e2e::Describe(*status);
        EXPECT_TRUE(GroupGone(child)) << "the child's group outlived the reader";
        if (c.signal != 0) ExpectTerminalRestored(s);
    }
}

TEST(ChildJobs, AStopAndContinueDuringAChildLeaveTheChildInCharge) {
    IssueFolder folder;
    WriteIssue(folder, "wait");
    PtySession s(folder.Reader());
    StartTheProgram(s);
    ASSERT_TRUE(s.WaitForText("barn-kör")) << s.Dump();
    s.Signal(SIGTSTP);
    // The child is stopped with the reader and continued after it; it says so when it runs again.
    ASSERT_TRUE(s.WaitForText("fortsatt")) << s.Dump();
    s.Signal(SIGCONT);
    ASSERT_TRUE(s.Settle());
    // Nothing of the reader's was drawn over the child, and the child's modes are as it had them.
    EXPECT_TRUE(ScreenShows(s, "barn-kör")) << s.Dump();
    EXPECT_TRUE(s.CursorVisible()) << s.Dump();
    EXPECT_TRUE(s.Modes().Cooked());
    s.Type("rad\r");
    ASSERT_NO_FATAL_FAILURE(ExpectTheReaderBack(s));
    Quit(s);
    ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 0));
    ExpectTerminalRestored(s);
}

TEST(ChildJobs, CtrlZDuringAChildStopsTheJobInTheShellAndFgGoesOnWithTheChild) {
    IssueFolder folder;
    WriteIssue(folder, "wait");
    // An interactive shell with job control, as the user has it.
    auto options = folder.Reader();
    options.program = "/bin/sh";
    options.arguments = {"-i"};
    options.environment["PS1"] = "skal$ ";
    options.removeEnvironment.push_back("ENV");
    PtySession s(options);
    ASSERT_TRUE(s.WaitForText("skal$")) << s.Dump();
    s.Type(std::string(LUMORA_PATH) + "\r");
    StartTheProgram(s);
    ASSERT_TRUE(s.WaitForText("barn-kör")) << s.Dump();
    s.Mark();
    s.Type("\x1a");
    // The shell has its prompt again: the reader stopped with its child.
    ASSERT_TRUE(s.WaitFor([&] { return s.OutputSinceMark().find("skal$") != std::string_view::npos; })) << s.Dump();
    s.Mark();
    s.Type("fg\r");
    ASSERT_TRUE(s.WaitFor([&] { return s.OutputSinceMark().find("fortsatt") != std::string_view::npos; })) << s.Dump();
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.Modes().Cooked()) << "the child has its modes back";
    s.Type("rad\r");
    ASSERT_NO_FATAL_FAILURE(ExpectTheReaderBack(s));
    Quit(s);
    ASSERT_TRUE(s.WaitForText("Lumora - Version 1.0.")) << s.Dump();
    s.Type("echo slut $?\r");
    EXPECT_TRUE(s.WaitForText("slut 0")) << s.Dump();
    s.Type("exit\r");
    EXPECT_TRUE(s.WaitForExit(10s)) << s.Dump();
}

TEST(ChildJobs, WhatAChildLeavesBehindIsClearedAway) {
    struct Case {
        std::string_view name;
        std::string how;
    };
    const Case cases[] = {
        {"a grandchild reading the terminal", "grandchild"},
        {"the foreground given to another group", "foreground"},
        {"a non-blocking terminal", "nonblock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder folder;
        WriteIssue(folder, c.how);
        // Run as a shell runs it, so that the terminal the shell gets back can be looked at.
        auto options = folder.Reader();
        options.program = "/bin/sh";
        options.arguments = {"-c", "\"$0\"; echo \"slut $?\"; grep '^flags' /proc/$$/fdinfo/0", LUMORA_PATH};
        PtySession s(options);
        StartTheProgram(s);
        ASSERT_TRUE(s.WaitFor([&] { return folder.Has("child.pid"); })) << s.Dump();
        ASSERT_NO_FATAL_FAILURE(ExpectTheReaderBack(s));
        if (c.how == "grandchild") {
            const pid_t grandchild = PidIn(folder, "grandchild.pid");
            ASSERT_GT(grandchild, 0);
            EXPECT_TRUE(kill(grandchild, 0) != 0 && errno == ESRCH) << "the grandchild outlived its run";
        }
        Quit(s);
        ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 0));
        EXPECT_TRUE(ScreenShows(s, "slut 0")) << s.Dump();
        const std::vector<int> rows = e2e::RowsShowing(s, "flags:");
        ASSERT_EQ(rows.size(), 1u) << s.Dump();
        const std::string flags = s.TrimmedRowText(rows[0]);
        const long value = std::stol(flags.substr(flags.find(':') + 1), nullptr, 8);
        EXPECT_EQ(value & O_NONBLOCK, 0) << flags;
        ExpectTerminalRestored(s);
    }
}

}  // namespace
