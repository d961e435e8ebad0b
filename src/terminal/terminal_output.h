// The terminal's screen side for Terminal: colour pairs, change tracking and writing through
// curses. Only the terminal's own files use it.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/attribute_look.h"
#include "text/cell_screen.h"

namespace platform {

// Writes only the cells that differ from what the terminal last showed, the cursor when it
// moved or changed, and one bell for every new one. A terminal smaller than 80 x 25 gets a
// short notice instead until it is large enough.
// Whether curses can address a terminal of this size: every coordinate fits its short
// integers, and its screens stay within a sane amount of memory.
bool UsableTerminalSize(long rows, long columns);

class CursesOutput {
public:
    // Starts curses' colours in `chosen` (monochrome where the terminal cannot after all) and
    // declares the mode's colour pairs.
    void SetUpColours(ColourMode chosen);
    ColourMode Mode() const { return mode_; }
    // Whether the terminal holds the 80 x 25 screen: it is large enough, and of a size curses
    // can address.
    bool Fits() const;
    // Takes the terminal's size as it is now (after SIGWINCH, and once at the start): a size
    // curses can address becomes curses' own and repaints; any other is shown the notice, as
    // a terminal too small would be, until a usable size comes.
    void TakeSize();

    // Shows `screen` and keeps it as the screen wanted. Does nothing while inactive.
    void Present(const CellScreen& screen);
    // Takes nothing the terminal shows as known and paints the wanted screen whole (after a
    // resize, or when the terminal comes back from a child).
    void RepaintAll();
    // The same with `screen` as the screen wanted from now on.
    void RepaintAll(const CellScreen& screen);
    // While inactive (the terminal handed to a child, or finished) nothing is written.
    void SetActive(bool active) { active_ = active; }
    // The cursor's visibility on the terminal is no longer known.
    void ForgetCursor() { cursorState_ = -1; }
    const CellScreen& Wanted() const { return wanted_; }

private:
    void Paint(const CellScreen& screen);
    // Writes the cells that changed; whether any did.
    bool WriteChangedCells(const CellScreen& screen);
    // Places or hides the cursor; whether it moved.
    bool PlaceCursor(const CellScreen& screen);
    void ShowNotice();
    void SetCursor(int state);

    ColourMode mode_ = ColourMode::monochrome;
    bool active_ = true;
    // The terminal's own size when curses cannot address it; 0 while its size is curses'.
    int unusableRows_ = 0;
    int unusableColumns_ = 0;
    // The screen last asked for, and whether there is one yet.
    CellScreen wanted_;
    bool haveWanted_ = false;
    // What the terminal shows: the cells last written, whether they are valid at all (false
    // after a resize, a hand-over or the notice), and the cursor and bell last sent.
    std::array<std::uint8_t, CellScreen::byteCount> shown_{};
    bool shownValid_ = false;
    bool brightBackgrounds_ = false;       // the terminal has the pairs of bright backgrounds
    bool shownBrightBackgrounds_ = false;  // what bit 7 was when the cells shown were written
    bool noticeShown_ = false;
    int cursorState_ = -1;  // curs_set value last sent; -1 unknown
    int cursorColumn_ = -1;
    int cursorRow_ = -1;
    unsigned bells_ = 0;
};

}  // namespace platform
