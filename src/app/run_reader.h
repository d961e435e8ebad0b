// Runs one reader on the real terminal, clock and child programs, over a given file system.
#pragma once

#include <functional>

#include "files/file_system.h"

namespace app {

// Starts the reader in the current directory and returns the process's exit code once it has
// ended, with the terminal given back; a reader ended by a signal ends the process by it.
// `beforeSignalEnd` runs on that path once the terminal is given back, just before the process
// ends by the signal (no destructor runs after it): what must not outlive the run is removed there.
int RunReader(platform::FileSystem& files, const std::function<void()>& beforeSignalEnd = {});

}  // namespace app
