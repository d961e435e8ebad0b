// The help screen over a saved copy of the screen, and the copies of screen rectangles.
#pragma once

#include <cstdint>
#include <memory>

#include "core/state.h"

namespace screen {

// Copies the rectangle of `rows` x `width` cells whose top-left cell is the cursor (screen
// coordinates: the whole screen must be the active window) into a newly allocated block, row
// after row, width x 2 bytes each. Returns the block's size in bytes.
std::uint16_t SaveScreenBlock(core::Reader& r, std::int16_t rows, std::int16_t width,
                              std::unique_ptr<std::uint8_t[]>& block);
// Copies a block made with the same rows and width back to the rectangle at the cursor.
void RestoreScreenBlock(core::Reader& r, std::int16_t rows, std::int16_t width, const std::uint8_t* block);
// F1: the key list, the labelled frame and the prompt; one key puts the screen back.
void ShowHelp(core::Reader& r);

}  // namespace screen
