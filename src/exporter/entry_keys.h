// The small script of keys an export types into its DOS programs: one line per entry, the
// entry's number, blanks, then the keys as a terminal sends them, written with escapes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "system/result.h"

namespace exporter {

// Reads the script. A line is "NUMBER KEYS"; blank lines and lines starting with '#' are passed
// over. KEYS start at the first character after the blanks that follow the number, and every
// character after that is a key, blanks too; "\r" is Enter, "\e" Esc, "\t" Tab, "\n" a line
// feed, "\s" a blank, "\\" a backslash and "\xHH" the byte HH (F10 is "\e[21~"). Entry numbers
// are 1 to 250, each at most once. Anything else fails, the problem naming the line.
platform::Result<std::map<int, std::string>> ParseEntryKeys(std::string_view script);

}  // namespace exporter
