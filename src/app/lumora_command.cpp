// lumora-command: the command interpreter to name in COMSPEC on Unix. "lumora-command /C
// NAME.BAT" runs the batch file with DOS's own interpreter inside the emulator, the current
// directory as drive C:; any other program is started as the reader starts one. Names are found
// as DOS finds them: in any letter case, with '\' or '/' between folders.
//
// Exit status: 0 once the run has completed, 1 for a wrong command line, otherwise the DOS
// code of the failed start (2 file not found, 3 path not found, 5 access denied, ...).
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/child_program.h"
#include "dos/dos_emulator.h"
#include "files/dos_names.h"
#include "files/file_system.h"
#include "platform/system_services.h"
#include "system/dos_errors.h"
#include "text/terminal_quoting.h"

namespace {

constexpr int usageError = 1;

bool IsRunSwitch(std::string_view argument) { return argument == "/C" || argument == "/c"; }

// Runs the batch file `name` with `tail` through the emulator's command interpreter.
platform::Result<> RunBatchFile(platform::DosEmulator& emulator, const std::string& name, const std::string& tail) {
    const std::string path = platform::LocateFile(name);
    if (!platform::IsRegularFile(path)) return platform::Fail(platform::dos::fileNotFound, {});
    // The name reaches DOS's command line: only a plain name may, never a redirection.
    if (!platform::IsPlainDosPath(path)) return platform::Fail(platform::dos::fileNotFound, {});
    const std::string dosPath = platform::DosPathOf(path);
    if (dosPath.empty()) return platform::Fail(platform::dos::pathNotFound, {});
    std::string commandTail = "/C " + dosPath;
    if (!tail.empty()) commandTail += " " + tail;
    return emulator.Run(platform::dosCommandInterpreter, commandTail);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 2 || !IsRunSwitch(arguments[0])) {
        std::cerr << "usage: lumora-command /C FILE [PARAMETERS]\n";
        return usageError;
    }
    const std::string& name = arguments[1];
    std::string tail;
    for (std::size_t k = 2; k < arguments.size(); ++k) tail += (k > 2 ? " " : "") + arguments[k];

    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner(environment);
    const platform::Result<> ran =
        platform::HasExtension(name, ".BAT") ? RunBatchFile(runner.Emulator(), name, tail) : runner.Run(name, tail);
    if (ran) return 0;
    const auto& [code, problem] = ran.error();
    // The name is the issue's, and so may be the problem's text: neither drives the terminal.
    std::cerr << "lumora-command: " << platform::QuotedForTerminal(name) << ": "
              << platform::QuotedForTerminal(problem.empty() ? platform::DosErrorMeaning(code) : problem) << '\n';
    return code;
}
