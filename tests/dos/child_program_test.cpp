// Real child programs in a private directory: arguments, environment and directory handed
// down, the DOS codes of a failed start, and the reader's signals around the run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/child_program.h"
#include "platform/system_services.h"
#include "support/child_directory.h"
#include "support/result_reason.h"
#include "system/reader_end.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CodeOf;

class ChildProgram : public testing_support::ChildDirectory {
protected:
    // A script that writes its arguments to args.txt, one a line, and its directory to dir.txt.
    static void WriteArgumentScript(const std::string& name) {
        Write(name,
              "#!/bin/sh\n"
              ": > args.txt\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> args.txt; done\n"
              "pwd > dir.txt\n");
    }

    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner{environment};
};

TEST_F(ChildProgram, ParametersAreSplitAtBlanksAndPassedLiterally) {
    struct Case {
        std::string_view name;
        std::string_view parameters;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a picture's parameter is one argument", "/FAD", {"/FAD"}},
        {"runs of blanks separate, outer ones vanish", "  a  b ", {"a", "b"}},
        {"tabs separate too", "\ta\t\tb", {"a", "b"}},
        {"an empty text gives no argument", "", {}},
        {"a blank text gives no argument", "   ", {}},
        {"the command interpreter's tail", " /C MENY.BAT", {"/C", "MENY.BAT"}},
        {"no shell sees the text", "$HOME; rm x `touch y` *", {"$HOME;", "rm", "x", "`touch", "y`", "*"}},
    };
    WriteArgumentScript("show.sh");
    Write("x", "keep me");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("args.txt");
        EXPECT_EQ(CodeOf(runner.Run("show.sh", c.parameters)), 0);
        EXPECT_EQ(Lines("args.txt"), c.arguments);
    }
    EXPECT_TRUE(fs::exists("x"));
    EXPECT_FALSE(fs::exists("y"));
}

TEST_F(ChildProgram, TheChildInheritsTheEnvironmentAndTheCurrentDirectory) {
    ASSERT_EQ(setenv("LUMORA_CHILD_VALUE", "v\xE4rde 1", 1), 0);
    fs::create_directory("sub");
    Write("sub/env.sh", "#!/bin/sh\nprintf '%s\\n' \"$LUMORA_CHILD_VALUE\" > env.txt\npwd >> env.txt\n");

    // A path with a directory part is still taken from the current directory.
    EXPECT_EQ(CodeOf(runner.Run("sub/env.sh", "")), 0);
    unsetenv("LUMORA_CHILD_VALUE");
    EXPECT_EQ(Lines("env.txt"), (std::vector<std::string>{"v\xE4rde 1", directory_.string()}));
}

TEST_F(ChildProgram, TheChildsOwnEndIsNotTheReadersConcern) {
    struct Case {
        std::string_view name;
        std::string script;
    };
    const Case cases[] = {
        {"exit status 3", "#!/bin/sh\nexit 3\n"},
        {"exit status 127, as a failed exec ends", "#!/bin/sh\nexit 127\n"},
        {"ended by a signal", "#!/bin/sh\nkill -TERM $$\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("end.sh", c.script);
        EXPECT_EQ(CodeOf(runner.Run("end.sh", "")), 0);
    }
}

TEST_F(ChildProgram, AFailedStartGivesTheDosCodeOfItsCause) {
    WriteArgumentScript("show.sh");
    Write("plain.sh", "#!/bin/sh\nexit 0\n", 0644);
    Write("notes.txt", "not a directory");
    Write("text.prg", "neither a binary nor a script\n");
    Write("noshell.sh", "#!/no/such/interpreter\n");
    fs::create_directory("sub");
    struct Case {
        std::string_view name;
        std::string path;
        std::string parameters;
        int code;
    };
    const Case cases[] = {
        {"an empty path", "", "", 2},
        {"a missing file", "missing.exe", "", 2},
        {"a missing file in an existing directory", "sub/missing.exe", "", 2},
        {"no extension is added", "show", "", 2},
        {"no search along PATH", "sh", "-c true", 2},
        {"a script whose interpreter is missing", "noshell.sh", "", 2},
        {"a missing directory", "nodir/prog.exe", "", 3},
        {"a missing directory further up", "nodir/deeper/prog.exe", "", 3},
        {"a file where a directory should be", "notes.txt/prog.exe", "", 3},
        {"a file that is not executable", "plain.sh", "", 5},
        {"a directory", "sub", "", 5},
        {"a file that is neither a binary nor a script", "text.prg", "", 11},
        {"an argument beyond what the system passes", "show.sh", std::string(200'000, 'a'), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeOf(runner.Run(c.path, c.parameters)), c.code);
    }
    // Every child, started or not, has been waited for.
    int status = 0;
    const pid_t waited = waitpid(-1, &status, WNOHANG);
    const int error = errno;
    EXPECT_EQ(waited, -1);
    EXPECT_EQ(error, ECHILD);
}

// Counts the signals it is given; installed without SA_RESTART so a wait is interrupted.
volatile std::sig_atomic_t signalsSeen = 0;
void CountSignal(int) { signalsSeen = signalsSeen + 1; }

struct sigaction Counting() {
    struct sigaction action {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return action;
}

TEST_F(ChildProgram, AnInterruptFromAnotherProcessEndsTheRunAndTheReaderGetsItsHandlersBack) {
    const struct sigaction counting = Counting();
    struct sigaction oldInterrupt {
    }, oldQuit{};
    sigaction(SIGINT, &counting, &oldInterrupt);
    sigaction(SIGQUIT, &counting, &oldQuit);
    signalsSeen = 0;
    // A Ctrl-C typed on a terminal reaches the child's group alone; this one is sent to the
    // reader, which passes it on and ends.
    Write("interrupt.sh", "#!/bin/sh\nkill -INT $PPID\nwhile :; do sleep 1; done\n");

    int ended = 0;
    try {
        runner.Run("interrupt.sh", "");
    } catch (const platform::ReaderEnd& end) {
        if (end.kind == platform::ReaderEnd::Kind::signal) ended = end.code;
    }

    struct sigaction afterInterrupt {
    }, afterQuit{};
    sigaction(SIGINT, &oldInterrupt, &afterInterrupt);
    sigaction(SIGQUIT, &oldQuit, &afterQuit);
    EXPECT_EQ(ended, SIGINT);
    EXPECT_EQ(signalsSeen, 0);  // taken by the wait for the child, never by the handler
    EXPECT_EQ(afterInterrupt.sa_handler, &CountSignal);
    EXPECT_EQ(afterQuit.sa_handler, &CountSignal);
}

TEST_F(ChildProgram, TheChildGetsDefaultInterruptsAndAnEmptySignalMask) {
    // The reader blocks SIGINT; the child must neither inherit the block nor the ignoring.
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    Write("self.sh", "#!/bin/sh\nkill -INT $$\necho survived > out.txt\n");

    const int result = CodeOf(runner.Run("self.sh", ""));
    sigprocmask(SIG_SETMASK, &previous, nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists("out.txt"));
}

TEST_F(ChildProgram, ASignalThatInterruptsTheWaitDoesNotEndIt) {
    const struct sigaction counting = Counting();
    struct sigaction oldResize {};
    sigaction(SIGWINCH, &counting, &oldResize);
    signalsSeen = 0;
    // A resize of the terminal while the child runs. The child signals the reader until the
    // kernel shows it waiting for the child (where /proc tells; otherwise a while), then once
    // more, so the wait itself is interrupted.
    Write("poke.sh",
          "#!/bin/sh\n"
          "i=0\n"
          "while [ $i -lt 1000 ]; do\n"
          "  kill -WINCH $PPID\n"
          "  w=$(cat /proc/$PPID/wchan 2>/dev/null)\n"
          "  case \"$w\" in do_wait|do_sigtimedwait) break ;; esac\n"
          "  i=$((i + 1))\n"
          "done\n"
          "kill -WINCH $PPID\n"
          "echo done > out.txt\n");

    const int result = CodeOf(runner.Run("poke.sh", ""));
    sigaction(SIGWINCH, &oldResize, nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_GE(signalsSeen, 1);
    // The run returned only after the child had ended and was reaped.
    EXPECT_EQ(Lines("out.txt"), std::vector<std::string>{"done"});
    int status = 0;
    const pid_t waited = waitpid(-1, &status, WNOHANG);
    const int error = errno;
    EXPECT_EQ(waited, -1);
    EXPECT_EQ(error, ECHILD);
}

}  // namespace
