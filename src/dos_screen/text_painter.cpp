// Cells as characters: exact RGB where the terminal shows 24-bit colour, else through the same
// attribute look the reader's own screen is sent with.
#include "dos_screen/text_painter.h"

#include "text/cp437.h"

namespace platform {

namespace {

std::string Number(int value) { return std::to_string(value); }

// A terminal colour number (0-15) as the parameter of an SGR for the foreground or background.
std::string IndexedColour(int colour, bool background) {
    // A negative colour selects the terminal's own default, 39 for the foreground and 49 for the
    // background.
    if (colour < 0) return background ? "49" : "39";
    if (colour < 8) return Number((background ? 40 : 30) + colour);
    // The bright eight have a range of their own: colour 12 becomes 94 as foreground (90 + 12 - 8)
    // and 104 as background.
    if (colour < 16) return Number((background ? 100 : 90) + colour - 8);
    return std::string(background ? "48;5;" : "38;5;") + Number(colour);
}

std::string MoveTo(int column, int row) { return "\x1b[" + Number(row) + ";" + Number(column) + "H"; }

}  // namespace

// Each colour is compared with the sixteen once and then answered from the map. On a tie the lower
// number wins, since only a strictly smaller difference replaces the best.
int TextPainter::NearestVga(Rgb colour) {
    const auto known = nearestVga_.find(colour.Packed());
    if (known != nearestVga_.end()) return known->second;
    int best = 0;
    double bestDifference = 1e9;
    for (int i = 0; i < 16; ++i) {
        const double difference = ColourDifference(colour, vgaColours[static_cast<std::size_t>(i)]);
        if (difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    nearestVga_.emplace(colour.Packed(), best);
    return best;
}

// Each branch starts with parameter 0, a full reset, so the result never depends on what was sent
// before and Paint can compare it as a whole.
std::string TextPainter::Colours(const TextCell& cell) {
    if (mode_ == ColourMode::exact) {
        const auto rgb = [](Rgb c) { return Number(c.red) + ";" + Number(c.green) + ";" + Number(c.blue); };
        return "0;38;2;" + rgb(cell.foreground) + ";48;2;" + rgb(cell.background);
    }
    if (mode_ == ColourMode::nearest256) {
        const auto entry = [this](Rgb c) {
            const auto known = nearest256_.find(c.Packed());
            if (known != nearest256_.end()) return known->second;
            const int index = NearestPalette256(c);
            nearest256_.emplace(c.Packed(), index);
            return index;
        };
        return "0;38;5;" + Number(entry(cell.foreground)) + ";48;5;" + Number(entry(cell.background));
    }
    // The reader's own look of the nearest attribute: its colours, bold, underline, reverse.
    const int foreground = NearestVga(cell.foreground);
    // The background keeps three bits, so bit 7 of the attribute stays clear: foreground 15 on
    // background 12 becomes 15 on 4, attribute 0x4F.
    const int background = NearestVga(cell.background) & 7;
    const Look look = LookOf(static_cast<std::uint8_t>(foreground | background << 4), mode_);
    std::string sgr = "0";
    if (look.bold) sgr += ";1";
    if (look.underline) sgr += ";4";
    if (look.reverse) sgr += ";7";
    if (mode_ != ColourMode::monochrome) {
        sgr += ";" + IndexedColour(look.foreground, false) + ";" + IndexedColour(look.background, true);
    }
    if (look.hidden) sgr += ";8";
    return sgr;
}

std::string TextPainter::Paint(const TextScreen& now, const TextScreen* before, int leftColumn, int topRow,
                               bool cursorShown, int cursorColumn, int cursorRow) {
    // Without a screen of the same size to compare with, every cell is sent; the test below then
    // never touches `before`, which may be null.
    const bool whole = before == nullptr || before->columns != now.columns || before->rows != now.rows;
    std::string out = "\x1b[?25l";
    // Empty matches no result of Colours, so the first cell sent always sets its colours.
    std::string sentColours;
    for (int row = 0; row < now.rows; ++row) {
        int nextColumn = -1;  // where the terminal's cursor stands after the last cell sent
        for (int column = 0; column < now.columns; ++column) {
            const TextCell& cell = now.At(column, row);
            if (!whole && before->At(column, row) == cell) continue;
            // A move is sent only where a run of changed cells begins: with columns 3, 4 and 7
            // changed, before 3 and before 7. The -1 forces one for the first changed cell of each
            // row.
            if (column != nextColumn) out += MoveTo(leftColumn + column, topRow + row);
            const std::string colours = Colours(cell);
            if (colours != sentColours) {
                out += "\x1b[" + colours + "m";
                sentColours = colours;
            }
            AppendUtf8(out, cp437ToUnicode[cell.character]);
            nextColumn = column + 1;
        }
    }
    // The colours are reset even when no cell changed, so whatever is written next does not
    // inherit the last cell's look.
    out += "\x1b[0m";
    if (cursorShown) out += MoveTo(leftColumn + cursorColumn, topRow + cursorRow) + "\x1b[?25h";
    return out;
}

}  // namespace platform
