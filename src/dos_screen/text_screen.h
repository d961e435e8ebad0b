// A text-mode DOS screen read back from the emulator's pixels: each character cell recognised
// against the video BIOS's own font, with its colours and the cursor where the emulator drew it.
// Pure: fed frames and fonts, never the emulator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dos_screen/dos_frame.h"
#include "text/vga_palette.h"

namespace platform {

// The BIOS's character shapes: 256 characters of one byte per row (bit 7 the leftmost dot), for
// the three cell heights of the VGA's text modes.
struct DosFonts {
    std::vector<std::uint8_t> rows16;  // 8 x 16: 4096 bytes
    std::vector<std::uint8_t> rows14;  // 8 x 14: 3584 bytes
    std::vector<std::uint8_t> rows8;   // 8 x 8: 2048 bytes
};

// The loader's font file (16, 14, then 8 rows a character); nothing when it is not 9728 bytes.
std::optional<DosFonts> ParseDosFonts(std::string_view bytes);

struct TextCell {
    std::uint8_t character = ' ';  // code page 437
    Rgb foreground;
    Rgb background;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextScreen {
    int columns = 0;
    int rows = 0;
    std::vector<TextCell> cells;  // row by row
    // Where the emulator drew the cursor in this frame (it blinks: a frame between its blinks
    // shows none); 0-based.
    bool cursorDrawn = false;
    int cursorColumn = 0;
    int cursorRow = 0;

    const TextCell& At(int column, int row) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
    friend bool operator==(const TextScreen&, const TextScreen&) = default;
};

// Reads frames as text screens against one set of fonts.
class TextRecognizer {
public:
    explicit TextRecognizer(const DosFonts& fonts);

    // The frame as text, when it has the 350 lines or more of a text mode: the first cell geometry (8 x 16, 8 x 14, 8 x
    // 8 dots, or those with every dot doubled across, as 40-column modes are drawn) that divides the frame and in which
    // every cell is one glyph in two colours (one cell may carry the cursor, drawn over some of its rows in its
    // foreground). Nothing when no geometry reads every cell: a graphics mode, or a program's own font. `before`, the
    // screen read from the frame before (or null), tells the cursor from a character it looks like: a cell that is the
    // character it held before with rows filled in its foreground is that character under the cursor (an underline
    // cursor draws exactly an underscore).
    std::optional<TextScreen> Recognize(const DosFrame& frame, const TextScreen* before = nullptr) const;

    // One cell's dots in its two colours.
    struct CellPixels {
        Rgb first;
        Rgb second;
        bool two = false;
        std::string rows;  // one byte a row: bit 7 the leftmost dot, set where the pixel is `first`
    };

private:
    struct Font {
        int height = 0;
        std::vector<std::uint8_t> shapes;                       // 256 * height
        std::unordered_map<std::string, std::uint8_t> byShape;  // a shape's rows -> its character
    };
    std::optional<TextScreen> RecognizeWith(const DosFrame& frame, const Font& font, int dotWidth,
                                            const TextScreen* before) const;
    // Whether `cell` is `character` in `foreground` on `background` with the cursor over some of
    // its rows (one run of rows filled in the foreground).
    static bool IsUnderCursor(const CellPixels& cell, const Font& font, std::uint8_t character, Rgb foreground,
                              Rgb background);
    // The cell read as a glyph with the cursor over some of its rows; nothing when no glyph fits.
    std::optional<TextCell> UnderCursor(const CellPixels& cell, const Font& font) const;

    std::vector<Font> fonts_;
    std::vector<int> order_;  // the characters, the preferred of those of one shape first
};

}  // namespace platform
