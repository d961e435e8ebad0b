// The wording of the run-time error's one-line report.
#include "system/reader_end.h"

namespace platform {

std::string RunTimeErrorReport(const ReaderEnd& end) {
    std::string report = "lumora: run-time error " + std::to_string(end.code) + " (" + DosErrorMeaning(end.code) + ")";
    if (!end.file.empty()) report += " in " + end.file;
    return report;
}

}  // namespace platform
