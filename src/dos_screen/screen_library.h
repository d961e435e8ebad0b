// The library loaded into the DOS emulator, as bytes built into the program.
#pragma once

#include <string_view>

namespace platform {

// The library (see sdl_boundary.cpp), written to the emulator's work folder for each run.
std::string_view DosScreenImage();

}  // namespace platform
