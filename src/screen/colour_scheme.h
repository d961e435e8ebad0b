// The four screen colours: the colour keys, and the settings file LUMORA.CLR.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/state.h"

namespace screen {

inline constexpr std::string_view colourFileName = "LUMORA.CLR";

// Whether `keyCode` is one of the colour keys F2 to F9 (0x3C to 0x43).
bool IsColourKey(std::uint8_t keyCode);
// The colour key `keyCode`: sets coloursChanged, steps its colour by one (modulo 256) and redraws
// what that colour paints.
void ColourKey(core::Reader& r, std::uint8_t keyCode);
// Reads the four colours from LUMORA.CLR: frameColour, infoColour, helpLabelColour,
// titleBarColour; missing values read as 0.
void LoadColours(core::Reader& r);
// Writes the four colours to LUMORA.CLR, each in decimal and followed by CR LF. A good old file
// is never damaged: on any failure it stays as it was. Returns whether the save succeeded.
bool SaveColours(core::Reader& r);

}  // namespace screen
