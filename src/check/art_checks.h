// Checks of what a text shows as ANSI art or as escape codes.
#pragma once

#include <string>

#include "report/report.h"

namespace check {

// For an article or the loading screen `file`: ANSI sequences in a text that is not art
// (shown as escape codes), and, in art, the sequences the reader does not know and rows past
// the last it keeps.
void CheckArt(Report& report, const std::string& file);

// Whether `file` is shown as ANSI art.
bool IsArt(Report& report, const std::string& file);

}  // namespace check
