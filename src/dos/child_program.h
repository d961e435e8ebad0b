// Child programs started for real: path as given, parameters split at blanks, no shell; DOS
// programs through the emulator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_emulator.h"
#include "platform/services.h"
#include "system/process.h"

namespace platform {

// Runs the child with the reader's environment and current directory and waits for its end:
// a DOS program (see IsDosProgram) in the emulator, anything else directly. The path is a DOS
// name, found as LocateFile finds it. Each runs as a job of its own (see StartAndWait) with the
// signals of `start`, by default those in force when the runner is made.
class PosixProgramRunner final : public ProgramRunner {
public:
    explicit PosixProgramRunner(Environment& environment, const StartSignals& start = StartSignals::Capture())
        : start_(start), emulator_(environment, start) {}
    // Throws ReaderEnd::Signal when a signal that ends the reader came while the child ran.
    Result<> Run(std::string_view path, std::string_view parameters) override;

    // The emulator DOS programs run in.
    DosEmulator& Emulator() { return emulator_; }

private:
    StartSignals start_;
    DosEmulator emulator_;
};

}  // namespace platform
