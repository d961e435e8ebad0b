// The three reading steps over the open text file: read a line, pass over a line, read a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_file.h"

namespace catalogue {

// A line ends at a carriage return; a line feed right after it belongs to the line end, a line
// feed anywhere else is an ordinary character. Ctrl-Z ends the file and is never passed.

// The first `keep` characters of the line; the rest of the line and its line end are
// discarded. Empty text at the end of the file.
std::string ReadLine(platform::TextFile& file, std::size_t keep);
// Discards the line and its line end; does nothing at the end of the file.
void PassOverLine(platform::TextFile& file);
// Skips characters up to code 32 (Ctrl-Z excepted), then takes the number's text up to the next
// character of code 32 or below: an optional sign, then decimal digits or "$" and hexadecimal
// digits. The rest of the line it ended on is discarded with its line end. 0 when the file ends
// first. Any other text, or a value outside the signed 32-bit range, raises the run-time stop
// 106 naming the file. The result is the value's low 16 bits.
std::int16_t ReadNumber(platform::TextFile& file);

}  // namespace catalogue
