// Real children run as jobs: a process group of their own with the signals the reader started
// with, ended together with the reader by a signal that ends it, and nothing of theirs left
// once the run is over.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_directory.h"
#include "support/result_reason.h"
#include "dos/child_program.h"
#include "system/reader_end.h"
#include "platform/system_services.h"

#ifndef CHILD_REPORT_PATH
#error "CHILD_REPORT_PATH must name the child that reports how it was started"
#endif

namespace {

class ChildJob : public testing_support::ChildDirectory {
protected:
    // The process id a script wrote to `name`, or 0.
    static pid_t PidIn(const std::string& name) {
        std::ifstream in(name);
        long pid = 0;
        in >> pid;
        return static_cast<pid_t>(pid);
    }
    static bool GroupGone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }
    static bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }
    // Every child of the test process has been reaped: no zombie is left either.
    static bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner{environment};
};

void SetAction(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

void Ignore(int) {}

TEST_F(ChildJob, TheChildRunsInAGroupOfItsOwnWithTheSignalsTheReaderStartedWith) {
    struct sigaction hangUp {}, user1 {}, user2 {};
    SetAction(SIGHUP, SIG_IGN, &hangUp);  // as under nohup
    const platform::StartSignals start = platform::StartSignals::Capture();
    // What the reader itself catches, ignores or blocks later is not the child's.
    SetAction(SIGUSR1, Ignore, &user1);
    SetAction(SIGUSR2, SIG_IGN, &user2);
    sigset_t interrupt, previousMask;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previousMask);

    platform::PosixProgramRunner startedRunner(environment, start);
    const int result = testing_support::CodeOf(startedRunner.Run(CHILD_REPORT_PATH, ""));
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGHUP, &hangUp, nullptr);
    sigaction(SIGUSR1, &user1, nullptr);
    sigaction(SIGUSR2, &user2, nullptr);

    ASSERT_EQ(result, 0);
    std::string ignoredAtStart;
    std::string blockedAtStart;
    for (int signal = 1; signal < 32; ++signal) {
        if (sigismember(&start.ignored, signal) == 1) ignoredAtStart += " " + std::to_string(signal);
        if (sigismember(&start.mask, signal) == 1) blockedAtStart += " " + std::to_string(signal);
    }
    ASSERT_NE(ignoredAtStart.find(" " + std::to_string(SIGHUP)), std::string::npos);
    const std::vector<std::string> report = Lines("report.txt");
    ASSERT_EQ(report.size(), 4u);
    const std::string pid = report[0].substr(4);
    EXPECT_EQ(report[1], "group " + pid) << "the child leads a process group of its own";
    EXPECT_NE(report[1], "group " + std::to_string(getpgrp()));
    EXPECT_EQ(report[2], "ignored" + ignoredAtStart);
    EXPECT_EQ(report[3], "blocked" + blockedAtStart);
}

TEST_F(ChildJob, ASignalThatEndsTheReaderEndsTheChildsGroupFirst) {
    struct Case {
        std::string_view name;
        int signal;
        std::string beforehand;  // shell lines the child runs before it signals the reader
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, ""},
        {"SIGHUP", SIGHUP, ""},
        // sh starts a background job with SIGINT ignored: SIGKILL ends it after the grace time.
        {"SIGINT, with a grandchild that ignores it", SIGINT, "sleep 1000 &\n"},
        {"SIGUSR1, which ends a process too", SIGUSR1, ""},
        {"SIGTERM ignored by the child", SIGTERM, "trap '' TERM\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("loop.sh", "#!/bin/sh\n" + c.beforehand + "echo $$ > pid.txt\nkill -" + std::to_string(c.signal) +
                             " $PPID\nwhile :; do sleep 1; done\n");
        int ended = 0;
        try {
            runner.Run("loop.sh", "");
        } catch (const platform::ReaderEnd& end) {
            if (end.kind == platform::ReaderEnd::Kind::signal) ended = end.code;
        }
        EXPECT_EQ(ended, c.signal);
        const pid_t child = PidIn("pid.txt");
        ASSERT_GT(child, 0);
        EXPECT_TRUE(GroupGone(child));
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST_F(ChildJob, WhatTheChildLeavesBehindEndsWithIt) {
    struct Case {
        std::string_view name;
        std::string leave;  // shell lines that leave a process, its id in left.txt
    };
    const Case cases[] = {
        {"a grandchild that sleeps", "sleep 1000 &\necho $! > left.txt\n"},
        {"a grandchild that ignores the hang-up", "(trap '' HUP; exec sleep 1000) &\necho $! > left.txt\n"},
        {"a stopped grandchild", "sleep 1000 &\necho $! > left.txt\nkill -STOP $!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("leave.sh", "#!/bin/sh\n" + c.leave + "echo $$ > pid.txt\nexit 0\n");
        EXPECT_EQ(testing_support::CodeOf(runner.Run("leave.sh", "")), 0);
        const pid_t child = PidIn("pid.txt");
        const pid_t left = PidIn("left.txt");
        ASSERT_GT(child, 0);
        ASSERT_GT(left, 0);
        EXPECT_TRUE(ProcessGone(left));
        EXPECT_TRUE(GroupGone(child));
        EXPECT_TRUE(NoChildLeft());
    }
}

}  // namespace
