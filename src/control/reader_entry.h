// The reader's public entry: starting it, and the few of its own operations that the checker and
// the exporter drive directly, so that they read and show an issue exactly as the reader does.
// Rooms outside the reader (check/, exporter/, source/) reach the views only through here.
#pragma once

#include "control/start_up.h"
#include "viewer/colour_markup.h"
#include "viewer/text_store.h"
#include "viewer/text_window.h"

namespace control {

// Draws a line of the text store from the cursor, its colour codes applied or shown.
using viewer::RenderLine;
// Reads LOADING.NOW into the store and lets it rise over the whole screen.
using viewer::ShowLoadingScreen;
// The text window's height in rows.
inline constexpr int textWindowRows = viewer::textWindowRows;

}  // namespace control
