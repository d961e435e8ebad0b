// The run-time stop: a failing file operation or a malformed number ends the reader.
#pragma once

#include <string>

namespace platform {

// DOS error numbers the reader reports.
namespace dos {
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int notEnoughMemory = 8;
inline constexpr int badFormat = 11;
inline constexpr int diskReadError = 100;
inline constexpr int diskWriteError = 101;
inline constexpr int fileNotOpen = 103;
inline constexpr int invalidNumericFormat = 106;
inline constexpr int heapOverflow = 203;
}  // namespace dos

// Thrown by a failing operation; main() restores the terminal, reports it on one line of
// standard error and exits with `code`.
struct RunTimeStop {
    int code;
    std::string file;  // the file concerned, or empty where none is known
};

// Thrown when the reader must end at once: a signal that ends it, sent by another process while
// it waits for a key or for a child, or the terminal gone (signal is then SIGHUP). The reader
// gives back the terminal and ends by that signal.
struct TerminalGone {
    int signal;
};

// Thrown by StopProgram: an orderly end with exit code 0, the screen left as it stands.
struct ProgramEnd {
    int exitCode = 0;
};

// What a DOS error number means, in a few words: "file not found" for 2.
const char* DosErrorMeaning(int code);

// The one-line report for a run-time stop, e.g.
// "lumora: run-time error 106 (invalid numeric format) in LUMORA.CFG".
std::string RunTimeStopReport(const RunTimeStop& stop);

}  // namespace platform
