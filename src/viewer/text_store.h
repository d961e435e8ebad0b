// The text store: opening a text article and the loading screen (the files are read by
// issue/article_file.h).
#pragma once

#include "core/state.h"

namespace viewer {

void ClearLineBuffer(core::Reader& r);
// Opens entry currentArticle (a MarkedText or PlainText entry) and shows its first page.
void OpenTextArticle(core::Reader& r);
// Reads LOADING.NOW into the store and lets its first 24 lines rise from the bottom row over
// the whole screen, colour codes applied. Leaves lineCursor 24.
void ShowLoadingScreen(core::Reader& r);

}  // namespace viewer
