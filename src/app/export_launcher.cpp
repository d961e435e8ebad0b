// `lumora export` hands over to the helper program lumora-export. The exporter draws
// with the VGA font through libansilove, whose image libraries would otherwise be loaded at every
// start of the reader; apart from the export, the reader never needs them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "system/install_layout.h"
#include "text/terminal_quoting.h"

namespace app {

namespace {

constexpr const char* exportProgram = "lumora-export";
constexpr int cannotStartExitCode = 1;

}  // namespace

int LaunchExport(const std::vector<std::string>& arguments) {
    const std::string program = platform::InstalledPath(platform::InstalledKind::helperProgram, exportProgram);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exportProgram));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "lumora export: cannot start %s: %s\n", platform::QuotedForTerminal(program).c_str(),
                 std::strerror(errno));
    return cannotStartExitCode;
}

}  // namespace app
