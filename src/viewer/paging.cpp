// Paging and line scrolling in the text window: page draws, one-line scrolls and page jumps.
#include "viewer/paging.h"

#include <cstdint>

#include "viewer/colour_markup.h"
#include "viewer/text_window.h"

namespace viewer {

namespace {

constexpr int windowRows = textWindowRows;

void UseTextWindow(core::Reader& r) { UseWindow(r.platform.screen, textWindow); }
void UseWholeScreen(core::Reader& r) { UseWindow(r.platform.screen, wholeScreen); }

std::uint8_t LowByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

void AddToLineCursor(core::Reader& r, int delta) {
    r.state.lineCursor = static_cast<std::int16_t>(r.state.lineCursor + delta);
}

}  // namespace

void ShowPage(core::Reader& r) {
    auto& screen = r.platform.screen;
    UseTextWindow(r);
    screen.currentAttribute = 7;
    screen.ClearWindow();
    screen.currentAttribute = LowByte(r.state.textColour);
    const bool markup = MarkupApplies(r);
    if (markup) FindColourInForce(r, r.state.lineCursor);
    int rowsDrawn = 0;
    do {
        ++rowsDrawn;
        AddToLineCursor(r, 1);
        RenderLine(r, r.state.lineCursor, markup);
        // Only between rows: the window never scrolls during a page draw.
        if (rowsDrawn < windowRows && r.state.lineCursor != r.state.lineCount) screen.NewLine();
    } while (r.state.lineCursor != r.state.lineCount && rowsDrawn != windowRows);
    UseWholeScreen(r);
}

void ScrollDownOneLine(core::Reader& r) {
    auto& screen = r.platform.screen;
    UseTextWindow(r);
    // The row DeleteLine opens at the bottom takes the colour the drawing before left.
    screen.currentAttribute = LowByte(r.state.textColour);
    AddToLineCursor(r, 1);
    screen.MoveCursor(1, 1);
    screen.DeleteLine();
    screen.MoveCursor(1, windowRows);
    const bool markup = MarkupApplies(r);
    if (markup) FindColourInForce(r, r.state.lineCursor - 1);
    RenderLine(r, r.state.lineCursor, markup);
    UseWholeScreen(r);
}

void ScrollUpOneLine(core::Reader& r) {
    auto& screen = r.platform.screen;
    AddToLineCursor(r, -windowRows);  // the line above the old top row comes in
    screen.currentAttribute = 15;
    const std::int16_t savedColour = r.state.textColour;
    const bool markup = MarkupApplies(r);
    if (markup) FindColourInForce(r, r.state.lineCursor - 1);
    UseTextWindow(r);
    screen.MoveCursor(1, 1);
    screen.InsertLine();  // the new top row is blank in the colour just found
    screen.MoveCursor(1, 1);
    RenderLine(r, r.state.lineCursor, markup);
    AddToLineCursor(r, windowRows - 1);
    // textColour goes back to the colour at the end of the bottom row, where a Down carries on.
    r.state.textColour = savedColour;
    UseWholeScreen(r);
}

void ShowPreviousPage(core::Reader& r) {
    AddToLineCursor(r, -2 * windowRows);
    ShowPage(r);
}

void ShowFirstPage(core::Reader& r) {
    r.state.lineCursor = 0;
    ShowPage(r);
}

void SeekLastPage(core::Reader& r) {
    r.state.lineCursor =
        r.state.lineCount < windowRows ? std::int16_t{0} : static_cast<std::int16_t>(r.state.lineCount - windowRows);
}

}  // namespace viewer
