// Colour codes in article text: drawing one line with its codes, and finding the colour in force.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "issue/article_file.h"

namespace viewer {

// Whether the text window applies colour codes: an entry is loaded and it is MarkedText.
bool MarkupApplies(const core::Reader& r);
// Draws line `line` (1 to 500) from the cursor in currentAttribute: at most 79 characters, each
// applied code taking its four positions out of the row. Never moves to the next row.
void RenderLine(core::Reader& r, int line, bool applyCodes);
// Sets textColour and currentAttribute from the rightmost caret of the nearest line at or above
// `startLine` (0 to lineCount; 0 scans nothing), or currentAttribute to 15 when there is none.
void FindColourInForce(core::Reader& r, int startLine);

}  // namespace viewer
