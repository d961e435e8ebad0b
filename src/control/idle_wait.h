// The idle wait of the main loop and the exit dialogue: the clock ticks while no key is waiting.
#pragma once

#include "core/state.h"

namespace control {

// Until a key is waiting: reads the time and redraws the clock whenever its second differs
// from shownSecond. Sleeps in the kernel between seconds.
void IdleWait(core::Reader& r);

}  // namespace control
