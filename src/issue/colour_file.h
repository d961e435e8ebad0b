// The colour settings file LUMORA.CLR: the four screen colours read at start and written at the end.
#pragma once

#include "core/state.h"

namespace issue {

// Reads the four colours from LUMORA.CLR: frameColour, infoColour, helpLabelColour,
// titleBarColour; missing values read as 0.
void LoadColours(core::Reader& r);
// Writes the four colours to LUMORA.CLR, each in decimal and followed by CR LF. A good old file
// is never damaged: on any failure it stays as it was. Returns whether the save succeeded.
bool SaveColours(core::Reader& r);

}  // namespace issue
