// What the library loaded into the DOS emulator takes from its environment. Pure, so that it
// can be tested outside the emulator.
#pragma once

#include <SDL/SDL_keysym.h>

#include <functional>
#include <string>
#include <vector>

#include "dos_screen/terminal_keys.h"

namespace platform {

// The variables through which the reader tells the library what to do.
inline constexpr const char* frameFileVariable = "LUMORA_DOS_FRAME_FILE";     // write the last frame there
inline constexpr const char* fontsFileVariable = "LUMORA_DOS_FONTS";          // the loader's font file
inline constexpr const char* stillVariable = "LUMORA_DOS_STILL_MS";           // end once still this long
inline constexpr const char* timeLimitVariable = "LUMORA_DOS_TIME_LIMIT_MS";  // end this long after the start
inline constexpr const char* keysVariable = "LUMORA_DOS_KEYS";                // keys typed once the program runs
inline constexpr const char* onTerminalVariable = "LUMORA_DOS_ON_TERMINAL";   // "1": draw on the terminal

struct BoundarySettings {
    std::string frameFile;
    std::string fontsFile;
    long stillMilliseconds = 0;      // 0: never ends by itself for standing still
    long timeLimitMilliseconds = 0;  // 0: no limit
    std::string keys;                // as a terminal sends them
    bool onTerminal = false;
};

// The settings read through `get` (getenv's contract: null when unset). A number that is not a
// plain decimal counts 0.
BoundarySettings BoundarySettingsFrom(const std::function<const char*(const char*)>& get);

}  // namespace platform
