// Which way a terminal is sent pictures, and where on it a DOS screen stands as a picture. Pure.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class PixelPath { sixel, kitty, symbols, none };

// The variable through which the user forces a path: "sixel", "kitty", "symbols" or "none".
inline constexpr const char* pixelsVariable = "LUMORA_DOS_PIXELS";

// The path a name of the variable forces; nothing for an empty or unknown name.
std::optional<PixelPath> PixelPathNamed(std::string_view name);

// The terminal's size in cells, and a cell's size in pixels (0 when the terminal does not say).
struct TerminalGeometry {
    int columns = 80;
    int rows = 24;
    int cellWidth = 0;
    int cellHeight = 0;
    friend bool operator==(const TerminalGeometry&, const TerminalGeometry&) = default;
};

// Where the picture stands: its top left cell (1-based) and its size in cells.
struct PicturePlace {
    int column = 1;
    int row = 1;
    int columns = 1;
    int rows = 1;
    friend bool operator==(const PicturePlace&, const PicturePlace&) = default;
};

// The largest place of 4:3 shape (as the PC's screen showed every mode) in the terminal,
// centred, leaving `spareRows` rows free at the bottom (a picture reaching the last row would
// scroll the terminal).
PicturePlace FitPicture(const TerminalGeometry& terminal, int spareRows);

// A cell's size when the terminal does not say it: the common 1:2.
inline constexpr int assumedCellWidth = 8;
inline constexpr int assumedCellHeight = 16;

}  // namespace platform
