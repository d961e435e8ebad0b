// The pixel path a name forces, and the 4:3 place of a picture in the terminal.
#include "dos_screen/picture_place.h"

#include <algorithm>

namespace platform {

// Names match in lower case only.
std::optional<PixelPath> PixelPathNamed(std::string_view name) {
    if (name == "sixel") return PixelPath::sixel;
    if (name == "kitty") return PixelPath::kitty;
    if (name == "symbols") return PixelPath::symbols;
    if (name == "none") return PixelPath::none;
    return std::nullopt;
}

PicturePlace FitPicture(const TerminalGeometry& terminal, int spareRows) {
    const int cellWidth = terminal.cellWidth > 0 ? terminal.cellWidth : assumedCellWidth;
    const int cellHeight = terminal.cellHeight > 0 ? terminal.cellHeight : assumedCellHeight;
    const int columns = std::max(terminal.columns, 1);
    // At least one row remains even when `spareRows` takes up the whole terminal.
    const int rows = std::max(terminal.rows - spareRows, 1);
    // In pixels: the widest 4:3 area within columns x rows cells.
    const long width = static_cast<long>(columns) * cellWidth;
    const long height = static_cast<long>(rows) * cellHeight;
    PicturePlace place;
    // Compares width / height with 4 / 3 without dividing. For 80 x 24 cells of 8 x 16 and one
    // spare row, 640 * 3 exceeds 368 * 4, so the height decides: 23 rows and (490 + 4) / 8 = 61
    // columns.
    if (width * 3 > height * 4) {
        place.rows = rows;
        place.columns = static_cast<int>(std::clamp<long>((height * 4 / 3 + cellWidth / 2) / cellWidth, 1, columns));
    } else {
        place.columns = columns;
        // Adding half a cell rounds to the nearest row; the clamp keeps at least one and no more
        // than fit.
        place.rows = static_cast<int>(std::clamp<long>((width * 3 / 4 + cellHeight / 2) / cellHeight, 1, rows));
    }
    // An odd cell left over falls to the right: 80 - 61 = 19 gives column 10.
    place.column = 1 + (columns - place.columns) / 2;
    place.row = 1 + (rows - place.rows) / 2;
    return place;
}

}  // namespace platform
