// Child programs of the reader: DOS programs handed to the emulator, anything else started
// directly.
#include "dos/child_program.h"

#include "files/dos_names.h"
#include "files/file_system.h"
#include "system/dos_errors.h"
#include "system/process.h"

namespace platform {

namespace {

// A start that failed for a reason the DOS code says in full.
Unexpected<Error> NotStarted(int code) { return Fail(code, std::string()); }

}  // namespace

Result<> PosixProgramRunner::Run(std::string_view path, std::string_view parameters) {
    // A NUL byte would cut the path short and start another file than the one named.
    if (path.empty() || path.find('\0') != std::string_view::npos) return NotStarted(dos::fileNotFound);
    const std::string program = LocateFile(path);
    if (IsDosProgram(program)) {
        const std::string dosPath = DosPathOf(program);
        if (dosPath.empty()) return NotStarted(dos::pathNotFound);
        return emulator_.Run(dosPath, parameters);
    }
    const int error = StartAndWait(program, SplitParameters(parameters), ChildOutput::shared, start_);
    if (error != 0) return NotStarted(DosCodeOfStartError(error, program));
    return {};
}

}  // namespace platform
