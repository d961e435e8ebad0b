// Runs one reader on the real terminal, clock and child programs, over a given file system.
#pragma once

#include "platform/file_system.h"

namespace app {

// Starts the reader in the current directory and returns the process's exit code once it has
// ended, with the terminal given back; a reader ended by a signal ends the process by it.
int RunReader(platform::FileSystem& files);

}  // namespace app
