// The four screen colours and the colour keys that step them; the settings file is the issue
// layer's (issue/colour_file.h).
#pragma once

#include <cstdint>

#include "core/state.h"

namespace screen {

// Whether `keyCode` is one of the colour keys F2 to F9 (0x3C to 0x43).
bool IsColourKey(std::uint8_t keyCode);
// The colour key `keyCode`: sets coloursChanged, steps its colour by one (modulo 256) and redraws
// what that colour paints.
void ColourKey(core::Reader& r, std::uint8_t keyCode);

}  // namespace screen
