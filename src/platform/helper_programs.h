// Where the reader's helper programs lie: in the installation's helper folder, or beside the
// running program in the build tree.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder of the running program, ending in '/', from the kernel's record of it (never from
// argv[0] or PATH); empty when the kernel does not say.
std::string OwnProgramFolder();

// The path of the helper program `name` (for example "lumora-export") for a program running
// from `ownFolder` (ending in '/'): in the installed helper folder, `helperFolder` relative to
// `ownFolder` ("../libexec/lumora/" beside bin/), when the helper is there; otherwise beside
// the running program, as in the build tree and among the helpers themselves. The path is
// returned even when no such file exists, so that starting it reports the error.
std::string HelperProgramPath(const std::string& ownFolder, std::string_view helperFolder, std::string_view name);

// HelperProgramPath for the running program and the helper folder of this build's installation
// layout.
std::string HelperProgramPath(std::string_view name);

}  // namespace platform
