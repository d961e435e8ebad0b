// Runs a reader on the real terminal, clock and child programs and turns each way it ends into
// the process's exit.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "app/run_reader.h"
#include "control/state.h"
#include "control/start_up.h"
#include "platform/child_program.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/run_time_stop.h"
#include "platform/system_services.h"
#include "platform/terminal.h"

namespace app {

namespace {

constexpr int badStartExitCode = 1;
constexpr int internalErrorExitCode = 70;

// Writes one "lumora: ..." line on standard error and gives back `exitCode`.
int Complain(const std::string& reason, int exitCode) {
    const std::string prefix = "lumora: ";
    const std::string line = reason.compare(0, prefix.size(), prefix) == 0 ? reason : prefix + reason;
    std::fprintf(stderr, "%s\n", line.c_str());
    return exitCode;
}

int RefuseToStart(const std::string& reason) { return Complain(reason, badStartExitCode); }

int ReportRunTimeStop(const platform::RunTimeStop& stop) {
    std::fprintf(stderr, "%s\n", platform::RunTimeStopReport(stop).c_str());
    return stop.code;
}

}  // namespace

int RunReader(platform::FileSystem& files, const std::function<void()>& beforeSignalEnd) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return RefuseToStart("standard input and output must be a terminal");
    }
    std::string error;
    std::unique_ptr<platform::Terminal> terminal = platform::Terminal::Open(error);
    if (!terminal) return RefuseToStart(error.empty() ? "cannot use this terminal" : error);

    platform::SystemClock clock;
    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner(environment);
    platform::Platform platform(*terminal, *terminal, clock, runner, environment, files);
    control::Reader reader(platform);

    try {
        control::StartUp(reader);
    } catch (const platform::ProgramEnd& end) {
        // An orderly end: what the reader left on screen stays readable in the terminal.
        terminal->Finish(platform.screen, true);
        return end.exitCode;
    } catch (const platform::RunTimeStop& stop) {
        terminal->Finish(platform.screen, false);
        return ReportRunTimeStop(stop);
    } catch (const std::bad_alloc&) {
        terminal->Finish(platform.screen, false);
        return ReportRunTimeStop({platform::dos::heapOverflow, {}});
    } catch (const platform::TerminalGone& gone) {
        // Ends by the same signal, so the parent sees how the reader was stopped.
        terminal->Finish(platform.screen, false);
        if (beforeSignalEnd) beforeSignalEnd();
        std::signal(gone.signal, SIG_DFL);
        std::raise(gone.signal);
        return 128 + gone.signal;
    } catch (const std::exception& failure) {
        // Whatever went wrong, the user's terminal is given back in order.
        terminal->Finish(platform.screen, false);
        return Complain(std::string("internal error: ") + failure.what(), internalErrorExitCode);
    }
}

}  // namespace app
