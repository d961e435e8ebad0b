// Article texts and the loading screen: a code page 437 text file read into the text store.
#pragma once

#include <cstdint>

#include "core/state.h"

namespace issue {

// A colour code in an article text: this mark, then three characters read as decimal digits.
inline constexpr std::uint8_t colourCodeMark = '^';

// Every line 1 to 500 becomes 78 blanks and the store holds no art; lineCount and lineCursor
// are kept.
void ClearTextLines(core::Reader& r);
// Reads the file named by articleFileName: at most 500 lines of at most 80 characters, at least
// one line, or, when it is ANSI art (see IsArtFile), its rows of cells. Sets lineCount and
// textIsArt, leaves lineCursor 0.
void LoadTextFile(core::Reader& r);

}  // namespace issue
