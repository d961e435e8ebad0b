// What of the reader's last screen stays readable in the user's terminal after the end, the
// way it stays on a DOS screen. Pure.
#pragma once

#include <string>

#include "display/attribute_look.h"
#include "text/cell_screen.h"

namespace platform {

// The rows to keep, from the top: down to the one above the cursor, or to the last row that is
// not blank when the cursor stands higher.
int KeptRows(const CellScreen& screen);

// The first `rows` rows as UTF-8 lines, each ended by a line feed, their trailing blanks left
// out; a cell the colour mode shows as hidden is a blank.
std::string KeptText(const CellScreen& screen, int rows, ColourMode mode);

}  // namespace platform
