// The wording of the run-time stop's one-line report.
#include "platform/run_time_stop.h"

namespace platform {

// The result is a string literal, so it is never null and the caller must not free it; a number
// without a case of its own, such as 1, gives "error".
const char* DosErrorMeaning(int code) {
    switch (code) {
    case dos::fileNotFound: return "file not found";
    case dos::pathNotFound: return "path not found";
    case dos::tooManyOpenFiles: return "too many open files";
    case dos::accessDenied: return "access denied";
    case dos::notEnoughMemory: return "not enough memory";
    case dos::badFormat: return "invalid format";
    case dos::diskReadError: return "disk read error";
    case dos::diskWriteError: return "disk write error";
    case dos::fileNotOpen: return "file not open";
    case dos::invalidNumericFormat: return "invalid numeric format";
    case dos::heapOverflow: return "heap overflow";
    default: return "error";
    }
}

std::string RunTimeStopReport(const RunTimeStop& stop) {
    std::string report = "lumora: run-time error " + std::to_string(stop.code) + " (" + DosErrorMeaning(stop.code) + ")";
    // The file part is left off when no name is known: code 2 with an empty file gives just
    // "lumora: run-time error 2 (file not found)".
    if (!stop.file.empty()) report += " in " + stop.file;
    return report;
}

}  // namespace platform
