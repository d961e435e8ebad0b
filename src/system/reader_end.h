// How a reader ends: the one type thrown from wherever the end is decided and caught where the
// reader was started, which restores the terminal and turns it into the process's exit.
#pragma once

#include <string>

#include "system/dos_errors.h"

namespace platform {

struct ReaderEnd {
    enum class Kind {
        // StopProgram: an orderly end, the screen left as it stands. `code` is the exit code.
        stopped,
        // A failing file operation, a malformed number (106) or an allocation failure (203):
        // reported on one line of standard error. `code` is the DOS number, also the exit code.
        runTimeError,
        // A terminating signal sent by another process, or the terminal gone (SIGHUP). `code`
        // is the signal, by which the process then ends.
        signal,
    };

    Kind kind = Kind::stopped;
    int code = 0;
    std::string file;  // runTimeError: the file concerned, or empty where none is known

    static ReaderEnd Stopped() { return {Kind::stopped, 0, {}}; }
    static ReaderEnd RunTimeError(int dosCode, std::string fileName = {}) {
        return {Kind::runTimeError, dosCode, std::move(fileName)};
    }
    static ReaderEnd Signal(int signalNumber) { return {Kind::signal, signalNumber, {}}; }
};

// The one-line report of a run-time error, e.g.
// "lumora: run-time error 106 (invalid numeric format) in LUMORA.CFG".
std::string RunTimeErrorReport(const ReaderEnd& end);

}  // namespace platform
