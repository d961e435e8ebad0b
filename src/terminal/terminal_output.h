// The terminal's screen side for Terminal: the colour mode, change tracking and writing with the
// terminal description's strings. Only the terminal's own files use it.
#pragma once

#include <cstdint>
#include <memory>

#include "display/attribute_look.h"
#include "display/screen_writer.h"
#include "text/cell_screen.h"

// curses' TERMINAL.
struct term;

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
    // takes the strings the screen is written with from `richer`, a description of the same
    // emulator with `richerPairs` colour pairs that the colours were chosen with, or, when null,
    // from curses' own. Call once, after curses has cleared the screen for the first time.
    void SetUpColours(ColourMode chosen, ::term* richer, int richerPairs);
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
    // Puts plain attributes and the default colours in force and, when `cursorOf` is given,
    // the cursor on its cell: before curses or another program writes on the terminal, which
    // take them so. Written at once.
    void MakePlain(const CellScreen* cursorOf = nullptr);
    const CellScreen& Wanted() const { return wanted_; }

private:
    void Paint(const CellScreen& screen);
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
    // What the terminal shows, and the bytes that change it; null until SetUpColours.
    std::unique_ptr<ScreenWriter> writer_;
    bool noticeShown_ = false;
    int cursorState_ = -1;  // curs_set value last sent; -1 unknown
    unsigned bells_ = 0;
};

}  // namespace platform
