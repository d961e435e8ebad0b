// What a terminal's description says about its colours, and why a description could not be had,
// in words for the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/colour_capability.h"

// curses' TERMINAL.
struct term;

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

// A description read for the colour choice and kept loaded, so that the strings of the one
// chosen are taken from the same read. Curses' own description stays the loaded one.
struct KeptDescription {
    std::string type;
    std::optional<ColourFacts> facts;  // nothing when the database has no such type
    ::term* loaded = nullptr;          // curses' TERMINAL; null when not found
};
KeptDescription LookUpAndKeep(const std::string& type);
// Frees a kept description's TERMINAL (none: nothing).
void LetGo(KeptDescription& kept);

// A length that the expansion of the parameterised string `format` (padding removed) is never
// shorter than, whatever its parameters: its literal bytes and a digit for each number, or 0
// where that cannot be told (a conditional may leave text out, a '$' may start padding).
int FewestExpandedBytes(std::string_view format);

// setupterm's error value for `type` (-1 no database, 0 not found, 1 found), read again for the
// reason when curses could not start on it.
int LookupError(const std::string& type);

}  // namespace platform
