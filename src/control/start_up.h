// The reader's entry point.
#pragma once

#include "core/state.h"

namespace control {

// Runs the reader from its first step; ends by throwing platform::ProgramEnd (an orderly end)
// or platform::RunTimeStop.
[[noreturn]] void StartUp(core::Reader& r);

}  // namespace control
