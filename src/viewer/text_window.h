// The text window: the screen rows between the title line and the info panel where articles
// are shown, and the whole screen that every drawing returns to.
#pragma once

#include "text/cell_screen.h"

namespace viewer {

// Screen rows 2 to 19, the full width: 18 rows of article text.
inline constexpr platform::CellScreen::Window textWindow{1, 2, platform::CellScreen::columns, 19};
inline constexpr int textWindowRows = textWindow.bottom - textWindow.top + 1;
static_assert(textWindowRows == 18);

inline constexpr platform::CellScreen::Window wholeScreen{1, 1, platform::CellScreen::columns,
                                                          platform::CellScreen::rows};

inline void UseWindow(platform::CellScreen& screen, const platform::CellScreen::Window& window) {
    screen.SetWindow(window.left, window.top, window.right, window.bottom);
}

}  // namespace viewer
