// Holding back the ending signals.
#include "system/held_signals.h"

#include "system/ending_signals.h"

namespace platform {

namespace {

// Holds the ending signals back for an object's lifetime, or lets them through on request.
sigset_t EndingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = EndingSet();
    // If blocking fails, held_ stays false and Release leaves the mask alone.
    held_ = sigprocmask(SIG_BLOCK, &ending, &found_) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() { Release(); }

void EndingSignalsHeld::Release() {
    if (!held_) return;
    held_ = false;
    // Setting the whole mask, not unblocking the set, keeps blocked whatever was blocked before.
    sigprocmask(SIG_SETMASK, &found_, nullptr);
}

void LetEndingSignalsThrough(sigset_t& previous) {
    const sigset_t ending = EndingSet();
    sigprocmask(SIG_UNBLOCK, &ending, &previous);
}

}  // namespace platform
