// What the DOS emulator may reach when it runs confined: its drives, the system it runs on, and
// for a window the display.
#pragma once

#include <string>

#include "dos/dos_emulator.h"
#include "platform/services.h"
#include "system/confinement.h"

namespace platform {

// What the emulator may reach when it runs confined, from the issue's folder `issueFolder`
// (drive C:) and its work folder `workFolder` (drive D:), both writable, with `emulator` the
// program that runs: the system's programs, libraries and the few settings they read, its
// devices, the terminal's descriptions and, for a window, the display's sockets. Nothing else
// of the user's, and no other folder to write in.
ConfinementRules EmulatorConfinementRules(Environment& environment, const std::string& issueFolder,
                                          const std::string& workFolder, const std::string& emulator, DosVideo video);

}  // namespace platform
