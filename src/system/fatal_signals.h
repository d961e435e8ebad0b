// Giving the terminal back when the reader faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or
// cannot go on at all: what to send and set is prepared while all is well, so that the handler
// needs only async-signal-safe calls.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace platform {

// The bytes of a terminfo string without its padding ("$<5>" and the like), which only
// tputs knows how to turn into delays.
std::string WithoutPadding(std::string_view capability);

// One per process at a time (signal handlers are process-wide). While it is armed, a fault
// signal first writes `resetBytes` to `terminal` and gives it back `modes` and `flags`, then
// is passed on to the action that was in force before (a sanitizer's report, say), or ends the
// process by its default action. The destructor puts back the actions it replaced.
class FatalSignalGuard {
public:
    // `resetBytes` beyond the guard's room (a few hundred bytes) are left out.
    FatalSignalGuard(int terminal, const termios& modes, int flags, std::string_view resetBytes);
    ~FatalSignalGuard();
    FatalSignalGuard(const FatalSignalGuard&) = delete;
    FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

    // The terminal has been given back in order: a fault from now on restores nothing.
    static void Disarm();
    // Gives the terminal back now, as a fault would, if the guard is armed; then disarms it.
    // Async-signal-safe.
    static void RestoreNow();
};

}  // namespace platform
