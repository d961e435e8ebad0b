// The bytes that show a text-mode DOS screen on a terminal as characters, in the colours the
// reader's own rules give the terminal, writing only the cells that changed. Pure.
#pragma once

#include <map>
#include <string>

#include "display/attribute_look.h"
#include "dos_screen/text_screen.h"

namespace platform {

class TextPainter {
public:
    // `mode` as the reader's ChooseColours decides it for this terminal.
    explicit TextPainter(ColourMode mode) : mode_(mode) {}

    // What turns the terminal's screen from `before` (null: unknown, so every cell) into `now`,
    // its top left cell at the terminal's 1-based (column, row) given. The cursor is left where
    // DOS has it (0-based, on the DOS screen) when `cursorShown`, else the bytes hide it.
    std::string Paint(const TextScreen& now, const TextScreen* before, int leftColumn, int topRow, bool cursorShown,
                      int cursorColumn, int cursorRow);

private:
    // The SGR parameters for the colours of `cell`.
    std::string Colours(const TextCell& cell);
    // The VGA colour (0-15) nearest to `colour`.
    int NearestVga(Rgb colour);

    ColourMode mode_;
    std::map<std::uint32_t, int> nearestVga_;
    std::map<std::uint32_t, int> nearest256_;
};

}  // namespace platform
