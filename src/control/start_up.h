// The reader's entry point.
#pragma once

#include "core/state.h"

namespace control {

// Runs the reader from its first step; it ends by throwing platform::ReaderEnd.
[[noreturn]] void StartUp(core::Reader& r);

}  // namespace control
