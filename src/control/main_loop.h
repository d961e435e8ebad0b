// The main key loop and the idle wait it shares with the exit dialogue.
#pragma once

#include "core/state.h"

namespace control {

// Repeats passes of idle wait, key and dispatch; returns only when the exit dialogue ended
// without stopping the reader and without resuming.
void MainLoop(core::Reader& r);
// Until a key is waiting: reads the time and redraws the clock whenever its second differs
// from shownSecond. Sleeps in the kernel between seconds.
void IdleWait(core::Reader& r);

}  // namespace control
