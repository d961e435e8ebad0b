// The signals that end the reader and those by which it faults, and the ending signals held back.
#pragma once

#include <csignal>

namespace platform {

// Sent by another process (or, for SIGPIPE, SIGXCPU and SIGXFSZ, by the system for something the
// reader did), each of these ends the reader once the terminal has been given back, by the
// signal's own default action. A Ctrl-C or Ctrl-\ typed on the terminal is a key, or goes to
// the child program's group while one runs. A signal that was ignored when the reader started
// (nohup) stays ignored and is not among them.
inline constexpr int endingSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGUSR1,
                                        SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// The signals of a fault in the reader itself: nothing but an async-signal-safe restore of the
// terminal may run before the process ends by them.
inline constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Whether `signal` is ignored (SIG_IGN) now.
bool IsIgnored(int signal);

// While the object lives (until Release), the ending signals (endingSignals) are blocked: one
// sent meanwhile stays pending and arrives once they are let through, as the mask was found.
// What must be done before the process may end by a signal (a private folder removed) is done
// under it, and so is a change of actions that would otherwise leave a moment with none.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

    // Puts back the mask as it was found; a pending signal then arrives. Safe to call more
    // than once.
    void Release();
    // The mask as it was before the object blocked anything.
    const sigset_t& MaskFound() const { return found_; }

private:
    sigset_t found_{};
    bool held_ = false;
};

// Lets the ending signals through (a pending one arrives at once), whatever held them; `previous`
// is given the mask as it was.
void LetEndingSignalsThrough(sigset_t& previous);

}  // namespace platform
