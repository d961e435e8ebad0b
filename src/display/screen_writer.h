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
#include "text/cell_screen.h"

namespace platform {

// The terminal's strings, padding removed. Rows and columns are 0-based. A string that is
// empty, or a function that is null or gives an empty text, is one the terminal lacks.
struct TerminalStrings {
    std::function<std::string(int row, int column)> move;           // cup
    std::function<std::string(int column)> toColumn;                // hpa
    std::function<std::string(int top, int bottom)> region;         // csr, both rows inclusive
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

// What a terminal cell shows: its glyph and the pen it was written with.
struct Pen {
    int foreground = -1;  // a colour number of the mode's palette; -1 the terminal's default
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Whether a cell that is to show `glyph` in `wanted` looks just the same written with `pen`.
// A blank (a space or a no-break space) that is neither underlined nor reversed shows nothing of
// its foreground, so in every colour mode any foreground and any boldness will do (bold is only
// a brighter or heavier foreground): the background, blink, underline and reverse must agree.
// Blink stays: a console may show a blinking cell's background brighter. Every other cell
// needs its own pen.
bool ShowsAlike(char32_t glyph, const Pen& wanted, const Pen& pen);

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
    // The terminal is blank in its default colours, plain attributes in force, the cursor at the
    // top left (curses has just cleared it).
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

    Cell CellOf(std::uint8_t character, std::uint8_t attribute, Bit7 bit7) const;
    // Whether `shown` looks as `wanted` does. `exactly`: the pens must be the same too, as on
    // the cursor's cell, which some terminals draw in its foreground.
    static bool LookAlike(const Cell& wanted, const Cell& shown, bool exactly = false);
    static bool RowsAlike(const Row& wanted, const Row& shown);
    // Scrolls a block of rows by one where that saves writing them; records the move in shown_.
    void Scroll(const std::vector<Row>& wanted, std::string& out);
    void WriteRow(int row, const Row& wanted, int cursorColumn, std::string& out);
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
    bool regionSet_ = false;  // a scroll region is set, to be ended before the update ends
};

// Joins SGR codes ("ESC [ params m") that follow each other in `codes` into one; any other
// string stays as it is. The description's own strings decide: only those of exactly that form
// are joined.
std::string JoinedCodes(const std::vector<std::string>& codes);

}  // namespace platform
