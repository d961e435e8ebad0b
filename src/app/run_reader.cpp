// Runs a reader on the real terminal, clock and child programs and turns the way it ended into
// the process's exit.
#include "app/run_reader.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "control/start_up.h"
#include "core/state.h"
#include "dos/child_program.h"
#include "platform/platform.h"
#include "platform/system_services.h"
#include "system/ending_signals.h"
#include "system/fatal_signals.h"
#include "system/reader_end.h"
#include "terminal/terminal.h"
#include "text/terminal_quoting.h"

namespace app {

namespace {

constexpr int badStartExitCode = 1;
constexpr int internalErrorExitCode = 70;

// Writes `line` and a line end on standard error. SIGPIPE is ignored meanwhile: a closed pipe
// there must not end the process with another status than the one the line goes with.
void Report(const std::string& line) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    std::fprintf(stderr, "%s\n", platform::QuotedForTerminal(line).c_str());
    std::fflush(stderr);
    // While the end holds the ending signals back, the write's SIGPIPE waits instead of being
    // dropped: it is taken here, so that it cannot end the process after all.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {}
    sigaction(SIGPIPE, &previous, nullptr);
}

// Writes one "lumora: ..." line on standard error and gives back `exitCode`.
int Complain(const std::string& reason, int exitCode) {
    const std::string prefix = "lumora: ";
    Report(reason.compare(0, prefix.size(), prefix) == 0 ? reason : prefix + reason);
    return exitCode;
}

// The end of last resort, when the C++ runtime cannot go on (an exception it has no memory to
// throw, one thrown where none may be): the terminal given back as a fault would give it, one
// line, and the exit code of a run out of memory or of an internal error. Only
// async-signal-safe calls, as memory may be gone.
[[noreturn]] void EndAtTerminate() {
    platform::FatalSignalGuard::RestoreNow();
    bool outOfMemory = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            outOfMemory = false;
        }
    }
    const char* line = outOfMemory ? "lumora: run-time error 203 (heap overflow)\n" : "lumora: internal error\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
    _exit(outOfMemory ? platform::dos::heapOverflow : internalErrorExitCode);
}

// Gives the terminal back and turns `end` into the process's exit code. Only an orderly end
// leaves what the reader showed readable in the terminal. The ending signals are held back from
// before the terminal puts back the actions it replaced until the front's end is done, so no
// signal can end the process in between; one that came meanwhile arrives after that.
int Finish(platform::Terminal& terminal, const platform::CellScreen& screen, const platform::ReaderEnd& end,
           const RunHooks& hooks) {
    using Kind = platform::ReaderEnd::Kind;
    platform::EndingSignalsHeld held;
    terminal.Finish(screen, end.kind == Kind::stopped);
    if (end.kind == Kind::runTimeError) Report(platform::RunTimeErrorReport(end));
    if (hooks.ending) hooks.ending(end.kind == Kind::signal);
    switch (end.kind) {
    case Kind::stopped:
    case Kind::runTimeError: return end.code;
    case Kind::signal:
        // Ends by the same signal, so the parent sees how the reader was stopped: raised while
        // held, it arrives as they are let through.
        std::signal(end.code, SIG_DFL);
        std::raise(end.code);
        held.Release();
        return 128 + end.code;
    }
    return internalErrorExitCode;
}

// Memory the terminal library's start takes at most, with plenty to spare.
constexpr std::size_t terminalStartRoom = std::size_t{1} << 20;

// The reader on the terminal, from the terminal's set-up to the exit code of its end.
int RunReaderOnTerminal(platform::FileSystem& files, const RunHooks& hooks) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return Complain("standard input and output must be a terminal", badStartExitCode);
    }
    // Before the terminal installs its handlers: a child gets the signals the reader was given.
    platform::StartSignals startSignals = platform::StartSignals::Capture();
    if (hooks.maskAtStart != nullptr) startSignals.mask = *hooks.maskAtStart;
    // The terminal library crashes where memory runs out while it reads the terminal's
    // description, so room for it is made sure of first: without it the start ends with the
    // run-time stop 203 (bad_alloc), as every other allocation of the start does. The room is
    // given back at once. (A call of operator new itself, which no compiler leaves out.)
    ::operator delete(::operator new(terminalStartRoom));
    platform::Result<std::unique_ptr<platform::Terminal>> opened = platform::Terminal::Open();
    if (!opened) {
        const std::string& why = opened.error().message;
        return Complain(why.empty() ? "cannot use this terminal" : why, badStartExitCode);
    }
    std::unique_ptr<platform::Terminal> terminal = std::move(*opened);
    if (hooks.started) hooks.started();

    platform::SystemClock clock;
    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner(environment, startSignals);
    platform::Platform platform(*terminal, *terminal, clock, runner, environment, files);
    core::Reader reader(platform);

    try {
        control::StartUp(reader);
    } catch (const platform::ReaderEnd& end) {
        const int exitCode = Finish(*terminal, platform.screen, end, hooks);
        // Said after the end, where it stays readable: on the run-error screen there is no room.
        if (!runner.Emulator().EndNotice().empty()) Complain(runner.Emulator().EndNotice(), exitCode);
        return exitCode;
    } catch (const std::bad_alloc&) {
        return Finish(*terminal, platform.screen, platform::ReaderEnd::RunTimeError(platform::dos::heapOverflow),
                      hooks);
    } catch (const std::exception& failure) {
        // Whatever went wrong, the user's terminal is given back in order.
        platform::EndingSignalsHeld held;
        terminal->Finish(platform.screen, false);
        const int code = Complain(std::string("internal error: ") + failure.what(), internalErrorExitCode);
        if (hooks.ending) hooks.ending(false);
        return code;
    }
}

}  // namespace

int RunReader(platform::FileSystem& files, const RunHooks& hooks) {
    const std::terminate_handler previous = std::set_terminate(EndAtTerminate);
    int exitCode = 0;
    try {
        exitCode = RunReaderOnTerminal(files, hooks);
    } catch (const std::bad_alloc&) {
        // Out of memory before the reader ran (the terminal's set-up), or while its end was
        // being reported: any terminal it had has been given back by its destructor.
        exitCode =
            Complain(platform::RunTimeErrorReport(platform::ReaderEnd::RunTimeError(platform::dos::heapOverflow)),
                     platform::dos::heapOverflow);
    }
    std::set_terminate(previous);
    return exitCode;
}

}  // namespace app
