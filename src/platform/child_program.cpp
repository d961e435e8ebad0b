// The program runner: the parameter text made arguments, DOS programs handed to the emulator,
// everything else started directly.
#include "platform/child_program.h"

#include "platform/run_time_stop.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitParameters(std::string_view parameters) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < parameters.size()) {
        while (at < parameters.size() && IsBlank(parameters[at])) ++at;
        const std::size_t start = at;
        while (at < parameters.size() && !IsBlank(parameters[at])) ++at;
        if (at > start) arguments.emplace_back(parameters.substr(start, at - start));
    }
    return arguments;
}

int PosixProgramRunner::Run(std::string_view path, std::string_view parameters) {
    const std::string program(path);
    // A NUL byte would cut the path short and start another file than the one named.
    if (program.empty() || program.find('\0') != std::string::npos) return dos::fileNotFound;
    if (IsDosProgram(program)) {
        const std::string dosPath = DosPathOf(program);
        return dosPath.empty() ? dos::pathNotFound : emulator_.Run(dosPath, parameters);
    }
    const int error = StartAndWait(program, SplitParameters(parameters), ChildOutput::shared, start_);
    return error == 0 ? 0 : DosCodeOfStartError(error, program);
}

}  // namespace platform
