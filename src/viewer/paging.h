// Paging and line scrolling in the text window, screen rows 2 to 19.
#pragma once

#include "control/state.h"

namespace viewer {

// Each operation draws in the text window and leaves the whole screen the active window.
void ShowPage(control::Reader& r);           // the lines after lineCursor as a fresh page
void ScrollDownOneLine(control::Reader& r);  // requires lineCursor < lineCount
void ScrollUpOneLine(control::Reader& r);    // requires lineCursor > 18
void ShowPreviousPage(control::Reader& r);   // requires lineCursor > 36
void ShowFirstPage(control::Reader& r);
void SeekLastPage(control::Reader& r);  // draws nothing

}  // namespace viewer
