// The text store: reading a text file into it, opening a text article, the loading screen.
#pragma once

#include "core/state.h"

namespace viewer {

// Every line 1 to 500 becomes 78 blanks; lineCount and lineCursor are kept.
void ClearTextLines(core::Reader& r);
void ClearLineBuffer(core::Reader& r);
// Reads the file named by articleFileName: at most 500 lines of at most 80 characters, at least
// one line. Sets lineCount, leaves lineCursor 0.
void LoadTextFile(core::Reader& r);
// Opens entry currentArticle (a MarkedText or PlainText entry) and shows its first page.
void OpenTextArticle(core::Reader& r);
// Reads LOADING.NOW into the store and lets its first 24 lines rise from the bottom row over
// the whole screen, colour codes applied. Leaves lineCursor 24.
void ShowLoadingScreen(core::Reader& r);

}  // namespace viewer
