// Console operations on the cell screen: window, cursor, clearing, inserting, wrapping, scrolling.
#include "text/cell_screen.h"

#include <algorithm>
#include <cstring>

#include "text/cp437.h"

namespace platform {

// Edits a screen held as pairs of character and attribute bytes. Text goes from WriteText through
// WriteChar, which either acts on a control code or hands the byte to WriteGlyph; a glyph in the
// window's last column goes on to LineFeed, and from the last row to ScrollUp. The cursor is
// stored relative to the window, but BlankRow and CopyRow take screen coordinates, so the editing
// methods convert it first. Whatever moves rows copies them before it blanks the one set free.
CellScreen::CellScreen() {
    for (std::size_t i = 0; i < bytes_.size(); i += 2) {
        bytes_[i] = ' ';
        bytes_[i + 1] = 7;
    }
}

void CellScreen::SetWindow(int left, int top, int right, int bottom) {
    // A window that is inverted or reaches off the screen is ignored whole: the old window and
    // cursor stay.
    if (left < 1 || top < 1 || right > columns || bottom > rows || left > right || top > bottom) return;
    window_ = {left, top, right, bottom};
    cursorColumn_ = 1;
    cursorRow_ = 1;
}

bool CellScreen::WindowIsWholeScreen() const {
    return window_.left == 1 && window_.top == 1 && window_.right == columns && window_.bottom == rows;
}

void CellScreen::MoveCursor(int column, int row) {
    if (column < 1 || row < 1) return;
    // The limits are the window's width and height: with columns 10 to 20, column 11 is accepted
    // and 12 is ignored.
    if (column > window_.right - window_.left + 1 || row > window_.bottom - window_.top + 1) return;
    cursorColumn_ = column;
    cursorRow_ = row;
}

void CellScreen::BlankRow(int screenRow, int fromColumn) {
    for (int c = fromColumn; c <= window_.right; ++c) {
        bytes_[Offset(c, screenRow)] = ' ';
        bytes_[Offset(c, screenRow) + 1] = currentAttribute;
    }
}

void CellScreen::CopyRow(int fromScreenRow, int toScreenRow) {
    const int width = window_.right - window_.left + 1;
    // A row's cells lie side by side, two bytes each, so one move copies the window's part and
    // leaves the columns outside it alone.
    std::memmove(&bytes_[Offset(window_.left, toScreenRow)], &bytes_[Offset(window_.left, fromScreenRow)],
                 static_cast<std::size_t>(width) * 2);
}

void CellScreen::ClearWindow() {
    for (int r = window_.top; r <= window_.bottom; ++r) BlankRow(r, window_.left);
    cursorColumn_ = 1;
    cursorRow_ = 1;
}

void CellScreen::ClearToLineEnd() { BlankRow(ScreenCursorRow(), ScreenCursorColumn()); }

void CellScreen::InsertLine() {
    // Runs from the bottom up so that each row is copied before it is overwritten; top down would
    // repeat the cursor's row all the way. With the cursor on the last row nothing is copied and
    // that row is just blanked.
    for (int r = window_.bottom; r > ScreenCursorRow(); --r) CopyRow(r - 1, r);
    BlankRow(ScreenCursorRow(), window_.left);
}

void CellScreen::DeleteLine() {
    for (int r = ScreenCursorRow(); r < window_.bottom; ++r) CopyRow(r + 1, r);
    BlankRow(window_.bottom, window_.left);
}

void CellScreen::ScrollUp() {
    for (int r = window_.top; r < window_.bottom; ++r) CopyRow(r + 1, r);
    BlankRow(window_.bottom, window_.left);
}

void CellScreen::LineFeed() {
    if (ScreenCursorRow() < window_.bottom) {
        ++cursorRow_;
    } else {
        ScrollUp();
    }
}

void CellScreen::WriteChar(std::uint8_t c) {
    switch (c) {
    case 7: ++bells_; return;
    case 8:
        // Only moves the cursor: the cell keeps its glyph, and column 1 is a stop, not a way back
        // to the previous row.
        if (cursorColumn_ > 1) --cursorColumn_;
        return;
    case 10: LineFeed(); return;
    case 13: cursorColumn_ = 1; return;
    default: WriteGlyph(c);
    }
}

void CellScreen::WriteGlyph(std::uint8_t c) {
    const std::size_t at = Offset(ScreenCursorColumn(), ScreenCursorRow());
    bytes_[at] = c;
    bytes_[at + 1] = currentAttribute;
    // The wrap comes at once, not with the next glyph: a write to column 80 of row 25 in the full
    // window scrolls immediately and leaves that glyph on row 24.
    if (ScreenCursorColumn() < window_.right) {
        ++cursorColumn_;
    } else {
        cursorColumn_ = 1;
        LineFeed();
    }
}

void CellScreen::WriteText(std::string_view text) {
    for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void CellScreen::NewLine() {
    cursorColumn_ = 1;
    LineFeed();
}

std::string CellScreen::RowText(int row) const {
    std::string out;
    for (int c = 1; c <= columns; ++c) AppendUtf8(out, cp437ToUnicode[CharAt(c, row)]);
    return out;
}

std::string CellScreen::RowAttributes(int row) const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int c = 1; c <= columns; ++c) {
        out += hex[AttributeAt(c, row) >> 4];
        out += hex[AttributeAt(c, row) & 15];
    }
    return out;
}

std::string CellScreen::Dump() const {
    std::string out;
    for (int r = 1; r <= rows; ++r) out += RowText(r) + "\n";
    for (int r = 1; r <= rows; ++r) out += RowAttributes(r) + "\n";
    return out;
}

}  // namespace platform
