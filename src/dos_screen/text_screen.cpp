// Character cells read back from pixels: a cell's two colours split it into a shape, which is
// looked up among the font's shapes (or its inverse, for the colours the other way round).
#include "dos_screen/text_screen.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::size_t fontFileSize = 4096 + 3584 + 2048;
constexpr int minimumTextLines = 350;

// The order in which characters of the same shape are preferred: the printable ones first (a
// blank cell is a space, not NUL or FFh), the control range's glyphs last.
std::vector<int> PreferredOrder() {
    std::vector<int> order;
    for (int c = 0x20; c < 0x7f; ++c) order.push_back(c);
    for (int c = 0x80; c < 0xff; ++c) order.push_back(c);
    for (int c = 0x01; c < 0x20; ++c) order.push_back(c);
    order.push_back(0x7f);
    order.push_back(0xff);
    order.push_back(0x00);
    return order;
}

// Whether the VGA shows `colour` as a background of the blinking attributes: the darker eight
// of its default colours. (Any other colour is a foreground first.)
bool DarkBackground(Rgb colour) {
    for (std::size_t i = 0; i < 8; ++i) {
        if (vgaColours[i] == colour) return true;
    }
    return false;
}

// The cell's dots at (x0, y0), `height` rows of 8 dots `dotWidth` pixels wide; nothing when it
// has more than two colours or a doubled dot whose halves differ.
std::optional<TextRecognizer::CellPixels> ReadCell(const DosFrame& frame, int x0, int y0, int height, int dotWidth) {
    TextRecognizer::CellPixels cell;
    cell.first = frame.At(x0, y0);
    cell.rows.assign(static_cast<std::size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        unsigned bits = 0;
        for (int dot = 0; dot < 8; ++dot) {
            const Rgb pixel = frame.At(x0 + dot * dotWidth, y0 + y);
            if (dotWidth == 2 && !(frame.At(x0 + dot * 2 + 1, y0 + y) == pixel)) return std::nullopt;
            if (pixel == cell.first) {
                bits |= 0x80U >> dot;
            } else if (!cell.two) {
                cell.second = pixel;
                cell.two = true;
            } else if (!(pixel == cell.second)) {
                return std::nullopt;
            }
        }
        cell.rows[static_cast<std::size_t>(y)] = static_cast<char>(bits);
    }
    return cell;
}

std::string Inverse(const std::string& rows) {
    std::string inverse = rows;
    for (char& row : inverse) row = static_cast<char>(~static_cast<unsigned char>(row));
    return inverse;
}

}  // namespace

std::optional<DosFonts> ParseDosFonts(std::string_view bytes) {
    if (bytes.size() != fontFileSize) return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DosFonts fonts;
    fonts.rows16.assign(data, data + 4096);
    fonts.rows14.assign(data + 4096, data + 4096 + 3584);
    fonts.rows8.assign(data + 4096 + 3584, data + fontFileSize);
    return fonts;
}

TextRecognizer::TextRecognizer(const DosFonts& fonts) : order_(PreferredOrder()) {
    const std::vector<int>& order = order_;
    for (const std::vector<std::uint8_t>* shapes : {&fonts.rows16, &fonts.rows14, &fonts.rows8}) {
        Font font;
        font.height = static_cast<int>(shapes->size() / 256);
        font.shapes = *shapes;
        for (const int c : order) {
            const auto start = shapes->begin() + static_cast<std::ptrdiff_t>(c) * font.height;
            font.byShape.emplace(std::string(start, start + font.height), static_cast<std::uint8_t>(c));
        }
        fonts_.push_back(std::move(font));
    }
}

std::optional<TextScreen> TextRecognizer::Recognize(const DosFrame& frame, const TextScreen* before) const {
    // The VGA draws its text modes in 350 or 400 lines (the VESA ones in more); a frame of 200
    // lines is a graphics mode, however blank its cells look.
    if (frame.height < minimumTextLines) return std::nullopt;
    for (const int dotWidth : {1, 2}) {
        for (const Font& font : fonts_) {
            if (font.height == 0 || frame.width % (8 * dotWidth) != 0 || frame.height % font.height != 0) continue;
            if (std::optional<TextScreen> screen = RecognizeWith(frame, font, dotWidth, before)) return screen;
        }
    }
    return std::nullopt;
}

std::optional<TextCell> TextRecognizer::UnderCursor(const CellPixels& cell, const Font& font) const {
    const auto height = static_cast<std::size_t>(font.height);
    std::optional<TextCell> best;
    std::size_t fewest = height + 1;
    for (const int c : order_) {
        const std::uint8_t* shape = font.shapes.data() + static_cast<std::size_t>(c) * height;
        for (const bool firstIsForeground : {true, false}) {
            std::size_t cursorRows = 0;
            int lastCursorRow = -1;
            bool fits = true;
            for (std::size_t y = 0; y < height && fits; ++y) {
                const auto rowBits = static_cast<std::uint8_t>(cell.rows[y]);
                const auto foregroundBits = static_cast<std::uint8_t>(firstIsForeground ? rowBits : ~rowBits);
                if (foregroundBits == shape[y]) continue;
                fits = foregroundBits == 0xff && (lastCursorRow < 0 || lastCursorRow == static_cast<int>(y) - 1);
                lastCursorRow = static_cast<int>(y);
                ++cursorRows;
            }
            if (!fits || cursorRows == 0 || cursorRows >= fewest) continue;
            fewest = cursorRows;
            best = firstIsForeground ? TextCell{static_cast<std::uint8_t>(c), cell.first, cell.second}
                                     : TextCell{static_cast<std::uint8_t>(c), cell.second, cell.first};
        }
    }
    return best;
}

bool TextRecognizer::IsUnderCursor(const CellPixels& cell, const Font& font, std::uint8_t character, Rgb foreground,
                                   Rgb background) {
    // A blank of one colour held no foreground to know the cursor's by: the cursor's is the
    // cell's other colour.
    if (foreground == background) {
        if (!cell.two) return false;
        if (cell.first == background) {
            foreground = cell.second;
        } else if (cell.second == background) {
            foreground = cell.first;
        } else {
            return false;
        }
    }
    const auto height = static_cast<std::size_t>(font.height);
    const std::uint8_t* shape = font.shapes.data() + static_cast<std::size_t>(character) * height;
    int lastCursorRow = -1;
    bool cursor = false;
    for (std::size_t y = 0; y < height; ++y) {
        const auto rowBits = static_cast<std::uint8_t>(cell.rows[y]);
        // The row's dots in the foreground.
        std::uint8_t foregroundBits = 0;
        if (cell.first == foreground) {
            foregroundBits = rowBits;
        } else if (cell.two && cell.second == foreground && cell.first == background) {
            foregroundBits = static_cast<std::uint8_t>(~rowBits);
        } else if (!(cell.first == background) || cell.two) {
            return false;
        }
        if (foregroundBits == shape[y]) continue;
        if (foregroundBits != 0xff || (lastCursorRow >= 0 && lastCursorRow != static_cast<int>(y) - 1)) return false;
        lastCursorRow = static_cast<int>(y);
        cursor = true;
    }
    return cursor;
}

std::optional<TextScreen> TextRecognizer::RecognizeWith(const DosFrame& frame, const Font& font, int dotWidth,
                                                        const TextScreen* before) const {
    TextScreen screen;
    screen.columns = frame.width / (8 * dotWidth);
    screen.rows = frame.height / font.height;
    if (before != nullptr && (before->columns != screen.columns || before->rows != screen.rows)) before = nullptr;
    screen.cells.resize(static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows));
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            const std::optional<CellPixels> cell =
                ReadCell(frame, column * 8 * dotWidth, row * font.height, font.height, dotWidth);
            if (!cell) return std::nullopt;
            TextCell& out = screen.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns) +
                                         static_cast<std::size_t>(column)];
            if (before != nullptr && !screen.cursorDrawn) {
                const TextCell& was = before->At(column, row);
                if (IsUnderCursor(*cell, font, was.character, was.foreground, was.background)) {
                    out = was;
                    screen.cursorDrawn = true;
                    screen.cursorColumn = column;
                    screen.cursorRow = row;
                    continue;
                }
            }
            if (!cell->two) {
                // One colour: a space on it, or a full block where it is no background's colour.
                out = DarkBackground(cell->first) ? TextCell{' ', cell->first, cell->first}
                                                  : TextCell{0xdb, cell->first, vgaColours[0]};
                continue;
            }
            const auto asFirst = font.byShape.find(cell->rows);
            const auto asSecond = font.byShape.find(Inverse(cell->rows));
            const bool firstFits = asFirst != font.byShape.end();
            const bool secondFits = asSecond != font.byShape.end();
            if (firstFits && (!secondFits || DarkBackground(cell->second))) {
                out = {asFirst->second, cell->first, cell->second};
                continue;
            }
            if (secondFits) {
                out = {asSecond->second, cell->second, cell->first};
                continue;
            }
            // The cursor: rows of one glyph's cell filled with its foreground. One cell at most;
            // of the readings that fit, the one with the fewest such rows.
            if (screen.cursorDrawn) return std::nullopt;
            const std::optional<TextCell> underCursor = UnderCursor(*cell, font);
            const bool found = underCursor.has_value();
            if (found) out = *underCursor;
            if (!found) return std::nullopt;
            screen.cursorDrawn = true;
            screen.cursorColumn = column;
            screen.cursorRow = row;
        }
    }
    return screen;
}

}  // namespace platform
