// The folder of the running program, where the programs and files installed with it are found.
#pragma once

#include <string>

namespace app {

// The running program's folder with a '/' at its end, from the kernel (never from the command
// line or PATH); empty when the kernel does not say.
std::string OwnFolder();

}  // namespace app
