// The 80 x 25 text screen as cells in memory, with the console operations that write into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// An 80 x 25 screen of cells laid out like text video memory: for each cell, row by row from the
// top-left, the code page 437 character byte and then the attribute byte (bits 0-3 foreground,
// 4-6 background, 7 blink). A plain value: copy it to keep a picture of the screen, compare two.
//
// Positions are 1-based (column, row). The active window is a rectangle in screen coordinates;
// the cursor and MoveCursor are relative to its top-left cell. Writing past the window's right
// edge wraps to the next row, writing past its bottom row scrolls the window up by one row.
class CellScreen {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr int rowBytes = columns * 2;
    static constexpr int byteCount = rows * rowBytes;  // 4,000

    CellScreen();

    // Attribute of every following write and of the blanks made by clearing, inserting,
    // deleting and scrolling.
    std::uint8_t currentAttribute = 7;
    // Whether bit 7 of every attribute on the screen is a bright background (the VGA with its
    // blink switched off, as art with bright backgrounds asks) instead of blink.
    bool brightBackgrounds = false;

    void SetWindow(int left, int top, int right, int bottom);  // screen coordinates; cursor to (1,1)
    void MoveCursor(int column, int row);                      // window-relative; ignored outside it
    void ClearWindow();                                        // cursor to (1,1)
    void ClearToLineEnd();                                     // the cursor stays
    void InsertLine();
    void DeleteLine();
    // Codes 7, 8, 10 and 13 are bell, backspace, line feed and carriage return; every other
    // code is shown as its glyph.
    void WriteChar(std::uint8_t c);
    // Shows `c` as its glyph whatever its code (a bell or backspace too), then moves on as
    // WriteChar does.
    void WriteGlyph(std::uint8_t c);
    void WriteText(std::string_view text);  // code page 437 bytes
    void NewLine();
    int CursorColumn() const { return cursorColumn_; }  // window-relative
    int CursorRow() const { return cursorRow_; }

    // The text cursor's shape: first and last scan line. (1, 0) hides it, (7, 8) is the
    // normal underline.
    void SetCursorShape(int start, int end) {
        cursorStart_ = start;
        cursorEnd_ = end;
    }
    bool CursorVisible() const { return cursorStart_ <= cursorEnd_; }

    // Cell memory, 4,000 bytes, for direct copies of screen rectangles.
    std::array<std::uint8_t, byteCount>& Bytes() { return bytes_; }
    const std::array<std::uint8_t, byteCount>& Bytes() const { return bytes_; }
    std::uint8_t CharAt(int column, int row) const { return bytes_[Offset(column, row)]; }
    std::uint8_t AttributeAt(int column, int row) const { return bytes_[Offset(column, row) + 1]; }

    struct Window {
        int left, top, right, bottom;
        bool operator==(const Window&) const = default;
    };
    Window ActiveWindow() const { return window_; }
    bool WindowIsWholeScreen() const;
    // Screen coordinates of the cursor, 1-based.
    int ScreenCursorColumn() const { return window_.left + cursorColumn_ - 1; }
    int ScreenCursorRow() const { return window_.top + cursorRow_ - 1; }
    // How often the bell has sounded; the terminal rings once for every new count.
    unsigned BellCount() const { return bells_; }

    // Row `row` (1-based) as UTF-8 glyphs, 80 characters; and as 160 hex digits of attributes.
    std::string RowText(int row) const;
    std::string RowAttributes(int row) const;
    // The whole screen: 25 rows of glyphs, then 25 rows of attributes, one row per line.
    std::string Dump() const;

    bool operator==(const CellScreen&) const = default;

private:
    static std::size_t Offset(int column, int row) {
        return static_cast<std::size_t>((row - 1) * columns + (column - 1)) * 2;
    }
    void BlankRow(int screenRow, int fromColumn);  // from a screen column to the window's right edge
    void CopyRow(int fromScreenRow, int toScreenRow);
    void ScrollUp();
    void LineFeed();

    std::array<std::uint8_t, byteCount> bytes_{};
    Window window_{1, 1, columns, rows};
    int cursorColumn_ = 1;
    int cursorRow_ = 1;
    int cursorStart_ = 7;
    int cursorEnd_ = 8;
    unsigned bells_ = 0;
};

}  // namespace platform
