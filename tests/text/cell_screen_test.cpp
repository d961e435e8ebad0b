// Console operations on the cell screen: wrap, scroll, control codes, windows.
#include "text/cell_screen.h"

#include <gtest/gtest.h>

using platform::CellScreen;

namespace {

// Columns count from 1 and both ends are included, so 11 to 14 gives four characters. The bytes
// are raw screen codes, not UTF-8.
std::string Row(const CellScreen& s, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.CharAt(c, row));
    return out;
}

}  // namespace

TEST(CellScreen, StartsBlankInAttribute7WithTheWholeScreenAsWindow) {
    CellScreen s;
    EXPECT_EQ(s.Bytes().size(), 4000u);
    EXPECT_EQ(s.CharAt(80, 25), ' ');
    EXPECT_EQ(s.AttributeAt(1, 1), 7);
    EXPECT_TRUE(s.WindowIsWholeScreen());
    EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(CellScreen, CellMemoryIsCharacterThenAttributeRowByRow) {
    CellScreen s;
    s.MoveCursor(3, 2);
    s.currentAttribute = 0x4F;
    s.WriteChar('X');
    // Column 3 of row 2 is cell 80 + 2 = 82 counted from zero, so its character is byte 164 and
    // its attribute byte 165.
    EXPECT_EQ(s.Bytes()[(80 + 2) * 2], 'X');
    EXPECT_EQ(s.Bytes()[(80 + 2) * 2 + 1], 0x4F);
}

TEST(CellScreen, WrapsAtTheRightEdgeAndScrollsAtTheBottomInCurrentAttribute) {
    CellScreen s;
    s.SetWindow(11, 3, 14, 4);  // 4 columns, 2 rows
    s.currentAttribute = 0x1E;
    // "abcd" fills screen row 3 and "efgh" row 4. The wrap comes with the 'h' itself, not with a
    // ninth character, so "abcd" has already scrolled away.
    s.WriteText("abcdefgh");  // fills both rows; the last write wraps and scrolls
    EXPECT_EQ(Row(s, 3, 11, 14), "efgh");
    EXPECT_EQ(Row(s, 4, 11, 14), "    ");
    EXPECT_EQ(s.AttributeAt(11, 4), 0x1E);
    // The cursor is counted within the window: column 1, row 2 here is screen column 11, row 4.
    EXPECT_EQ(s.CursorColumn(), 1);
    EXPECT_EQ(s.CursorRow(), 2);
    EXPECT_EQ(s.CharAt(10, 3), ' ');  // outside the window untouched
    EXPECT_EQ(s.AttributeAt(15, 4), 7);
}

TEST(CellScreen, ControlCodesActAndOtherCodesShowGlyphs) {
    CellScreen s;
    // Backspace steps back without erasing, so 'c' replaces 'b'; after the carriage return 'd'
    // replaces 'a'. The line feed keeps column 2, where 0x01 then lands. The literal is split
    // because "\x08c" would read as one hex escape.
    s.WriteText("ab\x08" "c\rd\n\x07\x01\x1B");
    EXPECT_EQ(Row(s, 1, 1, 3), "dc ");
    EXPECT_EQ(s.CharAt(2, 2), 0x01);
    EXPECT_EQ(s.CharAt(3, 2), 0x1B);
    EXPECT_EQ(s.BellCount(), 1u);
}

TEST(CellScreen, InsertAndDeleteLineMoveOnlyTheWindowsRows) {
    CellScreen s;
    for (int r = 1; r <= 25; ++r) {
        s.MoveCursor(1, r);
        s.WriteChar(static_cast<std::uint8_t>('A' + r - 1));
    }
    s.SetWindow(1, 2, 80, 19);
    s.currentAttribute = 0x20;
    s.MoveCursor(1, 1);
    s.DeleteLine();
    // Row 2 held 'B', which is deleted; 'C' to 'S' each move up one row.
    EXPECT_EQ(s.CharAt(1, 2), 'C');
    EXPECT_EQ(s.CharAt(1, 18), 'S');
    EXPECT_EQ(s.CharAt(1, 19), ' ');
    EXPECT_EQ(s.AttributeAt(80, 19), 0x20);
    EXPECT_EQ(s.CharAt(1, 20), 'T');
    s.MoveCursor(1, 1);
    s.InsertLine();
    // The inserted row is blank: 'B' does not come back, and the blank row 19 is pushed out of the
    // window.
    EXPECT_EQ(s.CharAt(1, 2), ' ');
    EXPECT_EQ(s.CharAt(1, 3), 'C');
    EXPECT_EQ(s.CharAt(1, 19), 'S');
    EXPECT_EQ(s.CharAt(1, 1), 'A');
}

TEST(CellScreen, ClearToLineEndKeepsTheCursorAndClearWindowHomesIt) {
    CellScreen s;
    s.WriteText("hello");
    s.MoveCursor(3, 1);
    s.currentAttribute = 0x4F;
    s.ClearToLineEnd();
    EXPECT_EQ(Row(s, 1, 1, 5), "he   ");
    EXPECT_EQ(s.AttributeAt(80, 1), 0x4F);
    EXPECT_EQ(s.CursorColumn(), 3);
    s.ClearWindow();
    EXPECT_EQ(s.CursorColumn(), 1);
    EXPECT_EQ(s.AttributeAt(1, 25), 0x4F);
}

TEST(CellScreen, CursorShapeAndDump) {
    CellScreen s;
    EXPECT_TRUE(s.CursorVisible());
    s.SetCursorShape(1, 0);
    EXPECT_FALSE(s.CursorVisible());
    s.WriteText("\xC9\x84");
    // RowText gives UTF-8, where these two glyphs take three and two bytes; RowAttributes gives
    // two hex digits a cell.
    EXPECT_EQ(s.RowText(1).substr(0, 5), "╔ä");
    EXPECT_EQ(s.RowAttributes(1).substr(0, 4), "0707");
    auto copy = s;
    EXPECT_EQ(copy, s);
    copy.WriteChar('x');
    EXPECT_NE(copy, s);
}
