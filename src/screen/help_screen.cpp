// The help screen (F1) over a saved copy of the screen, and the copies of screen rectangles.
#include "screen/help_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "screen/frame_glyphs.h"
#include "screen/info_panel.h"
#include "screen/main_screen.h"
#include "system/reader_end.h"
#include "text/cp437.h"

namespace screen {

using platform::operator""_cp437;

namespace {

using platform::CellScreen;

constexpr std::uint8_t boxAttribute = 78;    // yellow on red
constexpr std::uint8_t panelAttribute = 10;  // light green on black, rows 18 to 25
constexpr std::uint8_t promptAttribute = 9;  // light blue on black

constexpr std::size_t boxWidth = CellScreen::columns;
constexpr std::size_t boxRows = 16;  // screen rows 2 to 17
constexpr std::size_t keyColumn = 3;
constexpr std::size_t keyWidth = 10;  // columns 3 to 12, the description from 13

struct HelpLine {
    std::string_view key;
    std::string_view description;
};

// Screen rows 3 to 16 of the box.
constexpr std::array<HelpLine, boxRows - 2> helpLines = {{
    {"Home", "Hoppa till början av aktuell artikel"_cp437},
    {"End", "Hoppa till slutet av aktuell artikel"},
    {"PageUp", "Bläddra en sida upp i aktuell artikel"_cp437},
    {"PageDown", "Bläddra en sida ner i aktuell artikel"_cp437},
    {"↑  ↓"_cp437, "Bläddra en rad upp/ner i aktuell artikel"_cp437},
    {"←  →"_cp437, "Bläddra mellan tillgängliga artiklar, bilder och externa program"_cp437},
    {"Enter", "Väljer det du har bläddrat fram med ← och →"_cp437},
    {"F1", "Denna hjälpskärm"_cp437},
    {"F2/F3", ">"},
    {"F4/F5", ">   Dessa ändrar färg på olika ställen på skärmen"_cp437},
    {"F6/F7", ">"},
    {"F8/F9", ">"},
    {"", ""},
    {"ESC", "Avsluta"},
}};

// The 16 box rows as one run of 1,280 cells, each row exactly 80 wide so that the console's
// wrap carries the output from one row to the next.
constexpr std::array<char, boxWidth* boxRows> helpBox = [] {
    std::array<char, boxWidth * boxRows> box{};
    using namespace glyph;
    for (std::size_t row = 0; row < boxRows; ++row) {
        char* cells = box.data() + row * boxWidth;
        const bool edge = row == 0 || row == boxRows - 1;
        for (std::size_t i = 0; i < boxWidth; ++i) cells[i] = edge ? horizontal : ' ';
        if (row == 0) {
            cells[0] = topLeft;
            cells[boxWidth - 1] = topRight;
        } else if (row == boxRows - 1) {
            cells[0] = bottomLeft;
            cells[boxWidth - 1] = bottomRight;
        } else {
            cells[0] = cells[boxWidth - 1] = vertical;
            const HelpLine& line = helpLines[row - 1];
            // Too long a text stops the compilation here instead of running into the frame.
            if (line.key.size() > keyWidth || line.description.size() > boxWidth - keyColumn - keyWidth)
                throw "too long";
            for (std::size_t i = 0; i < line.key.size(); ++i) cells[keyColumn - 1 + i] = line.key[i];
            for (std::size_t i = 0; i < line.description.size(); ++i) {
                cells[keyColumn - 1 + keyWidth + i] = line.description[i];
            }
        }
    }
    return box;
}();

struct FieldLabel {
    int column, row;
    std::string_view text;
};

// Each label stands in the panel field it names (author, title, entry number, kind, clock), on
// the panel drawn one row higher than on the main screen.
constexpr int labelRowShift = panel::helpFrameRow - panel::frameRow;
constexpr std::array<FieldLabel, 5> fieldLabels = {{
    {panel::author.column, panel::author.row + labelRowShift, "Författarens namn"_cp437},
    {panel::title.column, panel::title.row + labelRowShift, "Artikelns namn"},
    {panel::number.column - 1, panel::number.row + labelRowShift, "ArtNr"},
    {panel::kindTextColumn, panel::kind.row + labelRowShift, "Typ"},
    {panel::clock.column + 2, panel::clock.row + labelRowShift, "Tid"},
}};

constexpr std::string_view prompt = "Tryck på någon tangent för att återgå"_cp437;

// Calls `copy(screenOffset, blockOffset, bytes)` for each row of the rectangle at the cursor.
// Rows follow each other 160 bytes apart in cell memory; a part of the rectangle that lies
// beyond the end of cell memory is left out rather than read or written.
template <typename Copy>
void ForEachRow(const CellScreen& screen, std::int16_t rows, std::int16_t width, Copy copy) {
    if (rows <= 0 || width <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    std::size_t screenOffset = static_cast<std::size_t>((screen.ScreenCursorRow() - 1) * CellScreen::columns +
                                                        screen.ScreenCursorColumn() - 1) *
                               2;
    std::size_t blockOffset = 0;
    for (std::int16_t row = rows; row != 0; --row) {
        if (screenOffset >= CellScreen::byteCount) break;
        copy(screenOffset, blockOffset, std::min(rowBytes, CellScreen::byteCount - screenOffset));
        screenOffset += CellScreen::rowBytes;
        blockOffset += rowBytes;
    }
}

std::size_t BlockSize(std::int16_t rows, std::int16_t width) {
    if (rows <= 0 || width <= 0) return 0;
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(width) * 2;
}

}  // namespace

std::uint16_t SaveScreenBlock(core::Reader& r, std::int16_t rows, std::int16_t width,
                              std::unique_ptr<std::uint8_t[]>& block) {
    const std::size_t size = BlockSize(rows, width);
    block.reset(new (std::nothrow) std::uint8_t[size]());
    if (!block) throw platform::ReaderEnd::RunTimeError(platform::dos::heapOverflow);
    const auto& bytes = r.platform.screen.Bytes();
    std::uint8_t* out = block.get();
    ForEachRow(r.platform.screen, rows, width, [&](std::size_t from, std::size_t to, std::size_t count) {
        std::memcpy(out + to, bytes.data() + from, count);
    });
    return static_cast<std::uint16_t>(size);
}

void RestoreScreenBlock(core::Reader& r, std::int16_t rows, std::int16_t width, const std::uint8_t* block) {
    auto& bytes = r.platform.screen.Bytes();
    ForEachRow(r.platform.screen, rows, width, [&](std::size_t to, std::size_t from, std::size_t count) {
        std::memcpy(bytes.data() + to, block + from, count);
    });
}

void ShowHelp(core::Reader& r) {
    auto& screen = r.platform.screen;
    std::unique_ptr<std::uint8_t[]> block;
    screen.MoveCursor(1, 1);
    SaveScreenBlock(r, CellScreen::rows, CellScreen::columns, block);

    screen.currentAttribute = boxAttribute;
    screen.MoveCursor(1, 2);
    screen.WriteText(std::string_view(helpBox.data(), helpBox.size()));

    screen.SetWindow(1, 18, CellScreen::columns, CellScreen::rows);
    screen.currentAttribute = panelAttribute;
    screen.ClearWindow();
    screen.SetWindow(1, 1, CellScreen::columns, CellScreen::rows);

    DrawInfoFrame(r, panel::helpFrameRow);

    screen.currentAttribute = r.state.infoColour;
    for (const FieldLabel& label : fieldLabels) {
        screen.MoveCursor(label.column, label.row);
        screen.WriteText(label.text);
    }

    screen.currentAttribute = promptAttribute;
    screen.MoveCursor(1, CellScreen::rows);
    screen.WriteText(prompt);

    // One key closes the help; an extended key's scan code is taken with it.
    r.platform.ReadKey();

    screen.SetWindow(1, 1, CellScreen::columns, CellScreen::rows);
    screen.MoveCursor(1, 1);
    RestoreScreenBlock(r, CellScreen::rows, CellScreen::columns, block.get());
}

}  // namespace screen
