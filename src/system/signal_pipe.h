// The signals that end the reader or wake its wait, turned into bytes on a pipe that the wait
// can poll beside the keyboard.
#pragma once

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "system/result.h"

namespace platform {

// One per process at a time (signal handlers are process-wide). Made before curses starts, so
// that it holds the actions the process had; Install puts its handler over whatever was set
// meanwhile; the destructor puts back exactly the actions it held, and closes the pipe.
//
// SIGWINCH is passed on to the handler that was in force when Install ran (curses' own, which
// keeps charge of the resize); ours only wakes the wait first.
class SignalPipe {
public:
    // Fails with the system's words for the cause when the pipe cannot be made.
    static Result<std::unique_ptr<SignalPipe>> Open(std::vector<int> signals);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // From now on each of the signals writes its number to the pipe.
    void Install();
    // The end to poll for reading.
    int ReadEnd() const { return pipe_[0]; }
    // The signals noted since the last call, oldest first; never waits.
    std::vector<int> TakeNoted();

private:
    SignalPipe(std::vector<int> signals, const int pipe[2]);

    std::vector<int> signals_;
    std::vector<struct sigaction> saved_;  // one for each of signals_, as before Open
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
};

}  // namespace platform
