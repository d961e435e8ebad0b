// Runs one reader on the real terminal, clock and child programs, over a given file system.
#pragma once

#include <csignal>
#include <functional>

#include "files/file_system.h"

namespace app {

// What a front does around the reader's run.
struct RunHooks {
    // The signal mask the front was started with, when it holds the ending signals back itself
    // while the reader starts (children get this one); null: the mask as the reader finds it.
    const sigset_t* maskAtStart = nullptr;
    // Runs once the reader's own handlers of the ending signals are in force: a front that held
    // them back lets them through here.
    std::function<void()> started;
    // Runs at every end of a reader that started, once the terminal is given back, with the
    // ending signals held back: a second signal, or one that ends the reader, cannot end the
    // process before it is done. `bySignal` when the process is about to end by a signal (no
    // destructor runs after that): what must not outlive the run is removed here.
    std::function<void(bool bySignal)> ending;
};

// Starts the reader in the current directory and returns the process's exit code once it has
// ended, with the terminal given back; a reader ended by a signal ends the process by it.
int RunReader(platform::FileSystem& files, const RunHooks& hooks = {});

}  // namespace app
