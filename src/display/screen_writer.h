// The bytes that bring a terminal from the cells it shows to the cells wanted: only the cells
// that look changed (a blank's foreground is not seen), a block of rows that moved by one row
// as one scroll of the terminal, colours and video attributes in one code where the
// description's strings allow it, plain attributes put back only when something else is to
// write, and the blank end of a row as one erase. Pure: it works from the terminal's strings
// and its own record of what the terminal shows, and never writes anything itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/attribute_look.h"
#include "display/pen.h"
#include "text/cell_screen.h"

namespace platform {

// The terminal's strings, padding removed. Rows and columns are 0-based. A string that is
// empty, or a function that is null or gives an empty text, is one the terminal lacks.
struct TerminalStrings {
    std::function<std::string(int row, int column)> move;    // cup
    std::function<std::string(int column)> toColumn;         // hpa
    int fewestMoveBytes = 0;                                 // no text of move or toColumn is shorter (0: not known)
    std::function<std::string(int top, int bottom)> region;  // csr, both rows inclusive
    std::function<std::string(int colour)> foreground, background;  // setaf / setab (or setf / setb)
    std::string plainAttributes;                                    // sgr0
    std::string defaultColours;                                     // op
    std::string bold, blink, underline, reverse;
    std::string clearToLineEnd;  // el
    std::string clearScreen;     // clear: blanks everything, cursor to the top left
    std::string scrollForward;   // ind, at the bottom row of the region
    std::string scrollReverse;   // ri, at the top row of the region
    std::string down;            // cud1: one row down, in the same column
    bool backColourErase = false;
    bool autoMargins = false;    // writing the last column moves the cursor to the next row
    bool eatsNewline = false;    // ... only when the next character comes (xenl)
    std::string autoMarginsOff;  // rmam
    std::string autoMarginsOn;   // smam
};

class ScreenWriter {
public:
    // `brightBackgrounds`: the terminal shows bit 7 as a bright background where a screen asks
    // for that (see CellScreen::brightBackgrounds); otherwise such a screen's bit 7 shows nothing.
    ScreenWriter(TerminalStrings strings, ColourMode mode, bool brightBackgrounds = false);

    // The terminal's size; the cell screen sits in its top left corner. Nothing it shows is
    // known after a change.
    void SetSize(int rows, int columns);
    // Nothing the terminal shows is known: the next Update clears it first.
    void Forget();
    // The terminal is blank in its default colours, plain attributes in force (curses has just
    // cleared it); where the cursor is, and the scroll region, are not known.
    void TakeAsCleared();

    // The bytes that make the terminal show `screen`, the cursor placed on its cell when the
    // screen shows it (its visibility is the caller's). Empty when nothing changed.
    std::string Update(const CellScreen& screen);
    // The bytes that put plain attributes and the default colours in force, where they may not
    // be: before the terminal goes to anything else that writes on it.
    std::string Plain();
    // The bytes that place the cursor on (row, column).
    std::string MoveTo(int row, int column);

private:
    struct Cell {
        char32_t glyph = U' ';
        Pen pen;
    };
    using Row = std::vector<Cell>;

    // The cell of `character` drawn in `look`.
    static Cell CellOf(std::uint8_t character, const Look& look);
    // Whether `shown` looks as `wanted` does. `exactly`: the pens must be the same too, as on
    // the cursor's cell, which some terminals draw in its foreground.
    static bool LookAlike(const Cell& wanted, const Cell& shown, bool exactly = false);
    static bool RowsAlike(const Row& wanted, const Row& shown);
    // Clears the terminal where nothing it shows is known, or where it shows one blank look all
    // over that most of the wanted blanks do not have: in the commonest wanted blank's
    // background where the terminal erases in the pen's colours and is as large as the screen
    // (those blanks then need no writing), else in the defaults.
    void Clear(const std::vector<Row>& wanted, std::string& out);
    // Scrolls a block of rows by one where that saves writing them; records the move in shown_.
    void Scroll(const std::vector<Row>& wanted, std::string& out);
    void WriteRow(int row, const Row& wanted, int cursorColumn, std::string& out);
    // Whether the unchanged cells of `wanted` from `from` up to the changed cell `to` are
    // shorter written again than moved over: the pen in force shows them as they look, none is
    // under the cursor, and their bytes are fewer than the move's.
    bool GapIsShorterWritten(int row, const Row& wanted, int from, int to, int cursorColumn) const;
    // `exactly`: in the cell's own pen, even where another would look the same.
    void WriteCell(int row, int column, const Cell& cell, bool exactly, std::string& out);
    // Whether writing `cell` again needs no new pen: the pen in force shows it as it looks.
    bool ShowsInPen(const Cell& cell) const;
    // The pen to write `cell` with: the one in force where that shows it as it looks, else one
    // that changes as little of it as shows.
    Pen PenFor(const Cell& cell) const;
    void UsePen(const Pen& pen, std::string& out);
    // The codes that put `pen` in force.
    std::string CodesFor(const Pen& pen) const;
    void Go(int row, int column, std::string& out);
    // The shortest bytes that move the cursor to (row, column) from where it is.
    std::string MoveText(int row, int column) const;
    // A pen whose erase the terminal fills as `blank` shows: the blank's background, no
    // underline or reverse, and the screen as wide as the terminal or the default background.
    bool CanEraseTo(const Cell& blank) const;

    TerminalStrings strings_;
    ColourMode mode_;
    bool brightBackgrounds_;
    int rows_ = CellScreen::rows;
    int columns_ = CellScreen::columns;
    std::vector<Row> shown_;
    bool shownKnown_ = false;
    Pen pen_;
    bool penKnown_ = false;
    int cursorRow_ = -1;  // -1: not known
    int cursorColumn_ = -1;
    bool regionSet_ = false;    // a scroll region is set, to be ended before the update ends
    bool regionWhole_ = false;  // the scroll region is known to be the whole terminal
};

}  // namespace platform
