// Whether a signal is ignored, and the ending signals held back.
#include "system/ending_signals.h"

namespace platform {

// Reads a signal's action without changing it, and blocks or unblocks the ending signals in the
// signal mask. Each EndingSignalsHeld restores the whole mask it found, so nested ones must be
// released innermost first.
bool IsIgnored(int signal) {
    struct sigaction current {};
    // The two handler fields may share storage, so SA_SIGINFO is ruled out before sa_handler is
    // read.
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_IGN;
}

namespace {

sigset_t EndingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = EndingSet();
    held_ = sigprocmask(SIG_BLOCK, &ending, &found_) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() { Release(); }

void EndingSignalsHeld::Release() {
    if (!held_) return;
    // Cleared first, so the destructor after an early Release does not overwrite a mask changed
    // since.
    held_ = false;
    sigprocmask(SIG_SETMASK, &found_, nullptr);
}

void LetEndingSignalsThrough(sigset_t& previous) {
    const sigset_t ending = EndingSet();
    sigprocmask(SIG_UNBLOCK, &ending, &previous);
}

}  // namespace platform
