// The exit dialogue: the prompt on row 25, the save question and the version banner.
#pragma once

#include "core/state.h"

namespace control {

// Either stops the reader (banner), or sets running true and returns (the loop resumes), or
// returns with running still false.
void ExitDialogue(core::Reader& r);

}  // namespace control
