// A child program run as a job of its own, the way a shell runs one: its own process group, the
// terminal's foreground while it runs, stopped and continued together with the reader, and
// ended together with it, so that nothing it started outlives the run.
#pragma once

#include <sys/types.h>
#include <csignal>

#include "system/ending_signals.h"

namespace platform {

// The signal dispositions and mask the reader started with. A child gets them back: a signal
// that was ignored at start (nohup) stays ignored, and none that the reader itself catches,
// ignores or blocks later is ignored or blocked in the child.
struct StartSignals {
    sigset_t ignored;
    sigset_t mask;
    // The dispositions and mask of the calling process as they are now.
    static StartSignals Capture();
};

// For the lifetime of the object: the signals a job is waited with are blocked (the waiting
// takes them with sigwaitinfo), SIGTTOU and SIGTTIN too, so the reader may hand the terminal
// on and take it back from the background, and SIGCHLD is not ignored. Everything is set back
// as it was afterwards. One per run; the reader has one thread.
class JobSignals {
public:
    JobSignals();
    ~JobSignals();
    JobSignals(const JobSignals&) = delete;
    JobSignals& operator=(const JobSignals&) = delete;

    // The signals the wait takes: SIGCHLD, SIGTSTP and the ending ones not ignored now. One of
    // these while a child runs is passed on to the child's process group, which gets SIGKILL if
    // it has not ended within two seconds.
    const sigset_t& Waited() const { return waited_; }

private:
    sigset_t waited_;
    sigset_t previousMask_;
    struct sigaction previousChild_ {};
};

// The terminal a child is given, or none (-1) when the reader's standard input is not a
// terminal or the reader is not in its foreground.
int TerminalForJob();

// In the child between fork and exec, so async-signal-safe only: its own process group, the
// foreground of `terminal` when that is not -1, and the signals as the reader started with.
void EnterJob(int terminal, const StartSignals& start);

// The reader's side of one run. Made before the fork with the terminal given to EnterJob
// (-1 for none), whose file flags it notes; the JobSignals of the run must outlive it.
class Job {
public:
    Job(int terminal, const JobSignals& signals);

    // Waits until `child` (just forked, in EnterJob) has ended, stopping the reader while the child is stopped and
    // continuing it after. When the child has ended, what is left of its process group is
    // sent SIGHUP, then SIGKILL after two seconds. Returns 0, or the signal that ends the
    // reader: the child's group has then been ended by it (or by SIGKILL). Either way the child
    // has been reaped and the terminal's foreground group and file flags are as before the run.
    int Wait(pid_t child);
    int Terminal() const { return terminal_; }

private:
    void StopTogether();
    int EndGroup(int signal);
    bool GroupGone() const;
    void ReapGroup();
    bool AwaitGroupEnd(int milliseconds, int& ending);
    void GiveBack();

    pid_t child_ = -1;
    pid_t group_ = -1;
    int terminal_;
    int terminalFlags_ = -1;
    bool reaped_ = false;
    const JobSignals& signals_;
};

}  // namespace platform
