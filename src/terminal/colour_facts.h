// What the terminfo database says about a terminal type's colours, for ChooseColours.
#pragma once

#include <optional>
#include <string>

#include "terminal/colour_capability.h"

namespace platform {

// The colour facts of the description curses has loaded (cur_term).
ColourFacts LoadedColourFacts();

// Looks a terminal type up in the terminfo database without writing to the terminal, leaving
// the description loaded before as it was; nothing when the database has no such type.
std::optional<ColourFacts> LookUpColourFacts(const std::string& type);

}  // namespace platform
