// The three reading steps over the open text file: read a line, pass over a line, read a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reading_observer.h"
#include "files/text_file.h"

namespace issue {

// A line ends at a carriage return; a line feed right after it belongs to the line end, a line
// feed anywhere else is an ordinary character. Ctrl-Z ends the file and is never passed.

// The first `keep` characters of the line; the rest of the line and its line end are
// discarded. Empty text at the end of the file.
std::string ReadLine(platform::TextFile& file, std::size_t keep);
// ReadLine that also tells where the line starts and how many characters it holds before its
// line end, kept or not.
struct LineExtent {
    std::uint64_t start = 0;
    std::size_t length = 0;
};
std::string ReadLine(platform::TextFile& file, std::size_t keep, LineExtent& extent);
// ReadLine for a field of `field` kept to `keep` characters, told to `observer` when there is one.
std::string ReadField(platform::TextFile& file, std::size_t keep, core::TextField field,
                      core::ReadingObserver* observer);
// Discards the line and its line end; does nothing at the end of the file.
void PassOverLine(platform::TextFile& file);

// Skips the characters of code 32 and below (Ctrl-Z excepted; line ends included), then takes
// the number's text up to the next character of code 32 or below, at most 32 characters: an
// optional sign, then decimal digits or "$" and hexadecimal digits in either case. The rest of
// the line it ended on is discarded with its line end. 0, and no error, when the file ends
// before any text. Text of any other form, or a value outside the signed 32-bit range, raises
// the run-time stop 106 naming the file. An observer hears of the number, and of a text that is
// none, and may have the reading go on past it with 0.
std::int32_t ReadNumber(platform::TextFile& file);
std::int32_t ReadNumber(platform::TextFile& file, core::ReadingObserver* observer);

// A number field of the catalogue: like ReadNumber, but the number must stand on the line being
// read, so a blank or empty number line raises 106 instead of taking the number of a later
// line; and a value outside the signed 16-bit range raises 106 instead of being cut to 16 bits.
// 0 when the file ends before the line holds any text.
std::int16_t ReadNumberField(platform::TextFile& file);
std::int16_t ReadNumberField(platform::TextFile& file, core::ReadingObserver* observer);

}  // namespace issue
