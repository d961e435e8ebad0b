// The main key loop.
#pragma once

#include "core/state.h"

namespace control {

// Repeats passes of idle wait, key and dispatch. Esc goes to the exit dialogue, which either
// ends the reader or lets the loop go on.
[[noreturn]] void MainLoop(core::Reader& r);

}  // namespace control
