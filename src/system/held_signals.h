// The ending signals held back while a process ends or changes hands between handlers: one that
// arrives meanwhile waits, and is taken by whatever action is in force once it is let through.
#pragma once

#include <csignal>

namespace platform {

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
