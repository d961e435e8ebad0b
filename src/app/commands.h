// The command-line fronts of `lumora`: the reader, `lumora check` and `lumora export`. Each
// takes the arguments after its own name and returns the process's exit code.
#pragma once

#include <string>
#include <vector>

namespace app {

// `lumora [PATH]`, `lumora --help`, `lumora --version`. With no argument the reader reads the
// current directory, exactly as it always has.
int ReaderCommand(const std::vector<std::string>& arguments);

// `lumora check [PATH] [options]`: the arguments after "check".
int CheckCommand(const std::vector<std::string>& arguments);

// `lumora export [PATH] --output DIR [options]`: the arguments after "export". It runs in the
// program lumora-export; LaunchExport starts that helper program with them.
int ExportCommand(const std::vector<std::string>& arguments);
int LaunchExport(const std::vector<std::string>& arguments);

}  // namespace app
