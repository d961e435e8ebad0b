// What a terminal's description says about its colours, and why a description could not be had,
// in words for the user.
#pragma once

#include <optional>
#include <string>

#include "terminal/colour_capability.h"

namespace platform {

// Why the description of terminal type `type` could not be had, when curses' setupterm failed
// with `lookup` (its error value: -1 no database, 0 not found): no file descriptor or memory
// left to read it with, no terminal database, a description that is there but cannot be read,
// or none at all. One line, starting "lumora: ".
std::string WhyNoDescription(const std::string& type, int lookup);

// The colour facts of the description curses has loaded (cur_term).
ColourFacts LoadedColourFacts();

// Looks a terminal type up in the terminfo database without writing to the terminal, leaving
// the description loaded before as it was; nothing when the database has no such type.
std::optional<ColourFacts> LookUpColourFacts(const std::string& type);

}  // namespace platform
