// `lumora export` hands over to the program lumora-export beside the reader. The exporter draws
// with the VGA font through libansilove, whose image libraries would otherwise be loaded at every
// start of the reader; apart from the export, the reader never needs them.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"

namespace app {

namespace {

constexpr const char* exportProgram = "lumora-export";
constexpr int cannotStartExitCode = 1;

// The folder of the running program, from the kernel (never from the command line or PATH).
std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

}  // namespace

int LaunchExport(const std::vector<std::string>& arguments) {
    const std::string program = OwnFolder() + exportProgram;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exportProgram));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "lumora export: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return cannotStartExitCode;
}

}  // namespace app
