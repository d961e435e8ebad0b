// The exit dialogue: the prompt on row 25, the save question and the version banner.
#pragma once

#include "core/state.h"

namespace control {

// Either ends the reader (through the banner), or sets running true and returns so that the
// main loop goes on.
void ExitDialogue(core::Reader& r);

}  // namespace control
