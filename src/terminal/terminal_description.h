// Why a terminal's description could not be had, in words for the user.
#pragma once

#include <string>

namespace platform {

// Why the description of terminal type `type` could not be had, when curses' setupterm failed
// with `lookup` (its error value: -1 no database, 0 not found): no file descriptor or memory
// left to read it with, no terminal database, a description that is there but cannot be read,
// or none at all. One line, starting "lumora: ".
std::string WhyNoDescription(const std::string& type, int lookup);

}  // namespace platform
