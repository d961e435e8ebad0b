// Checks of a text file's bytes as such: where the reader's file ends, NUL bytes, text made on a
// modern machine (UTF-8, line feeds alone).
#pragma once

#include <string>
#include <string_view>

#include "report/report.h"

namespace check {

// What `file` holds that the reader reads otherwise than a modern editor shows it. Line feeds
// alone are reported when `lineEndsMatter` (every text but the colour file, whose numbers
// pass over any line end).
void CheckBytes(Report& report, const std::string& file, bool lineEndsMatter);

// The length of the valid UTF-8 sequence of two to four bytes that starts at `i` of `bytes`,
// with its code point in `codePoint`; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& codePoint);

// Whether `bytes` are valid UTF-8 and hold at least one character above 127; `first` is then the
// offset of the first such character.
bool IsModernUtf8(const std::string& bytes, std::size_t& first);

}  // namespace check
