// The signals that end the reader, and those by which it faults.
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

}  // namespace platform
