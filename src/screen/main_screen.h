// The main screen: title line, info panel frame and fields, and the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/state.h"

namespace screen {

// Screen coordinates are (column, row), 1-based; all drawing uses the whole screen as window.
void DrawMainScreen(core::Reader& r);
void DrawTitleLine(core::Reader& r);
// The five frame rows of the info panel with the top edge on `topRow` (20 on the main screen).
void DrawInfoFrame(core::Reader& r, int topRow);
// Fills the author, entry-number, kind and title fields for currentArticle; leaves
// currentAttribute at infoColour.
void ShowArticleInfo(core::Reader& r);
// Reads the time of day and draws it at (67, 21); leaves currentAttribute at textColour.
void ShowClock(core::Reader& r);
// The decimal digits of `value`, a "0" in front below 10, cut to 2 characters.
std::string TwoDigits(std::int16_t value);
// Writes the label " F1 Hjälp " at the cursor in helpLabelColour.
void WriteHelpLabel(core::Reader& r);

}  // namespace screen
