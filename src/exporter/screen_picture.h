// A cell screen as a picture: the VGA's 8 x 16 font in 9-dot cells and its 16 colours, as PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "system/result.h"
#include "text/cell_screen.h"

namespace exporter {

// The two phases of blinking cells: On shows them as any other cell, Off shows only their
// background, as the VGA does between its blink flips.
enum class BlinkPhase { On, Off };

// Cells are 9 x 16 pixels at scale 1, so a screen is 720 x 400; at scale 2 every pixel is a
// 2 x 2 block, 1440 x 800, for high-density displays.
inline constexpr int cellWidth = 9;
inline constexpr int cellHeight = 16;
inline constexpr int pictureWidth = platform::CellScreen::columns * cellWidth;
inline constexpr int pictureHeight = platform::CellScreen::rows * cellHeight;

// Whether any cell has the blink bit (bit 7 of its attribute) set; never on a screen whose bit 7
// is a bright background.
bool HasBlinkingCells(const platform::CellScreen& screen);

// The character and attribute pairs as the renderer is given them for `phase`: the blink bit
// is cleared everywhere (bit 7 chooses blink, never a background colour), and in the Off phase a
// blinking cell's character becomes a blank; on a screen whose bit 7 is a bright background,
// the cells as they are.
std::array<std::uint8_t, platform::CellScreen::byteCount> CellsForPhase(const platform::CellScreen& screen,
                                                                        BlinkPhase phase);

// The PNG file's bytes of `screen` in `phase` at `scale`, or the renderer's reason when it
// fails. A scale other than 1 or 2 is a bug of the caller, thrown as std::invalid_argument.
platform::Result<std::string> RenderScreenPng(const platform::CellScreen& screen, int scale, BlinkPhase phase);

}  // namespace exporter
