// The rows of the last screen that stay in the terminal after the end.
#include "terminal/kept_screen.h"

#include "text/cp437.h"

namespace platform {

namespace {

// Codes 0x00 and 0xFF have no visible glyph in code page 437, so they count as blanks beside the
// space.
bool IsBlank(std::uint8_t c) { return c == ' ' || c == 0x00 || c == 0xFF; }

bool RowIsBlank(const CellScreen& screen, int row) {
    for (int column = 1; column <= CellScreen::columns; ++column) {
        if (!IsBlank(screen.CharAt(column, row))) return false;
    }
    return true;
}

}  // namespace

int KeptRows(const CellScreen& screen) {
    const int aboveCursor = screen.ScreenCursorRow() - 1;
    // With the cursor on row 10, text on row 12 gives 12, while text ending at row 5 gives 9; a
    // blank screen with the cursor on row 1 gives 0.
    for (int row = CellScreen::rows; row > aboveCursor; --row) {
        if (!RowIsBlank(screen, row)) return row;
    }
    return aboveCursor;
}

std::string KeptText(const CellScreen& screen, int rows, ColourMode mode) {
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        std::string line;
        std::size_t used = 0;
        for (int column = 1; column <= CellScreen::columns; ++column) {
            const std::uint8_t c = screen.CharAt(column, row);
            // The space keeps later text in its column, but `used` stays put, so hidden cells at
            // the row's end are cut.
            if (LookOf(screen.AttributeAt(column, row), mode).hidden) {
                line += ' ';
                continue;
            }
            AppendUtf8(line, cp437ToUnicode[c]);
            // Counted in bytes after the append, so the cut below never splits a multi-byte
            // character.
            if (!IsBlank(c)) used = line.size();
        }
        line.resize(used);
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace platform
