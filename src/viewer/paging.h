// Paging and line scrolling in the text window, screen rows 2 to 19.
#pragma once

#include "core/state.h"

namespace viewer {

// Each operation draws in the text window and leaves the whole screen the active window.
void ShowPage(core::Reader& r);           // the lines after lineCursor as a fresh page
void ScrollDownOneLine(core::Reader& r);  // requires lineCursor < lineCount
void ScrollUpOneLine(core::Reader& r);    // requires lineCursor > 18
void ShowPreviousPage(core::Reader& r);   // requires lineCursor > 36
void ShowFirstPage(core::Reader& r);
void SeekLastPage(core::Reader& r);  // draws nothing

}  // namespace viewer
