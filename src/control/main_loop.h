// The main key loop and the idle wait it shares with the exit dialogue.
#pragma once

#include "control/state.h"

namespace control {

// Repeats passes of idle wait, key and dispatch; returns only when the exit dialogue ended
// without stopping the reader and without resuming.
void MainLoop(Reader& r);
// Until a key is waiting: reads the time and redraws the clock whenever its second differs
// from shownSecond. Sleeps in the kernel between seconds.
void IdleWait(Reader& r);

}  // namespace control
