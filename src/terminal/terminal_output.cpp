// The terminal's screen side: colour pairs, change tracking, the small-terminal notice.
#include "terminal/terminal_output.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <bitset>
#include <string>

#include "text/cp437.h"

namespace platform {

namespace {

void MakeCell(std::uint8_t character, std::uint8_t attribute, ColourMode mode, Bit7 bit7, cchar_t& cell) {
    const Look look = LookOf(attribute, mode, bit7);
    const wchar_t text[2] = {look.hidden ? L' ' : static_cast<wchar_t>(cp437ToUnicode[character]), L'\0'};
    attr_t attributes = A_NORMAL;
    if (look.blink) attributes |= A_BLINK;
    if (look.bold) attributes |= A_BOLD;
    if (look.underline) attributes |= A_UNDERLINE;
    if (look.reverse) attributes |= A_REVERSE;
    setcchar(&cell, text, attributes, look.pair, nullptr);
}

// Declares the colour pair of every attribute, each once, in the order of the attributes; with
// `brightBackgrounds`, also those of the bright backgrounds.
void DeclarePairs(ColourMode mode, bool brightBackgrounds) {
    std::bitset<257> declared;
    for (int attribute = 0; attribute < (brightBackgrounds ? 0x100 : 0x80); ++attribute) {
        const Look look = LookOf(static_cast<std::uint8_t>(attribute), mode, Bit7::brightBackground);
        if (look.pair == 0 || declared[static_cast<std::size_t>(look.pair)]) continue;
        declared[static_cast<std::size_t>(look.pair)] = true;
        // The extended call: direct colours are numbers far above a short.
        init_extended_pair(look.pair, look.foreground, look.background);
    }
}

}  // namespace

void CursesOutput::SetUpColours(ColourMode chosen) {
    mode_ = chosen;
    if (mode_ == ColourMode::monochrome) return;
    if (!has_colors() || start_color() == ERR) {
        mode_ = ColourMode::monochrome;
        return;
    }
    switch (mode_) {
    case ColourMode::exact:
    case ColourMode::nearest256:
    case ColourMode::sixteen:
    case ColourMode::eightBold:
        // No cell uses pair 0; left as the terminal's own colours it costs the fewest bytes
        // when curses returns to it after every update, and it colours the space around the
        // 80 x 25 screen and the notice as the rest of the terminal.
        use_default_colors();
        break;
    case ColourMode::eightBoldZero:
        // Pair 0 stands for light grey on black, the console's own default.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        break;
    case ColourMode::monochrome: return;
    }
    brightBackgrounds_ = ShowsBrightBackgrounds(mode_, COLOR_PAIRS);
    DeclarePairs(mode_, brightBackgrounds_);
}

bool UsableTerminalSize(long rows, long columns) {
    constexpr long largestSide = 32767;
    constexpr long mostCells = 1L << 22;
    return rows > 0 && columns > 0 && rows <= largestSide && columns <= largestSide && rows * columns <= mostCells;
}

bool CursesOutput::Fits() const {
    return unusableRows_ == 0 && LINES >= CellScreen::rows && COLS >= CellScreen::columns;
}

void CursesOutput::TakeSize() {
    winsize size{};
    // No size at all is a terminal that does not tell: curses goes by its description.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (UsableTerminalSize(size.ws_row, size.ws_col)) {
        const bool wasUnusable = unusableRows_ != 0;
        unusableRows_ = unusableColumns_ = 0;
        // resizeterm also queues a KEY_RESIZE, which the keyboard passes over: the repaint is here,
        // once, since a repaint there would follow the full redraw curses makes after resizeterm.
        if (size.ws_row != LINES || size.ws_col != COLS) {
            resizeterm(size.ws_row, size.ws_col);
            RepaintAll();
            return;
        }
        if (!wasUnusable) return;
    } else {
        // curses keeps its last usable size, inside which the notice is written.
        unusableRows_ = size.ws_row;
        unusableColumns_ = size.ws_col;
    }
    RepaintAll();
}

void CursesOutput::SetCursor(int state) {
    if (state == cursorState_) return;
    curs_set(state);
    cursorState_ = state;
}

void CursesOutput::ShowNotice() {
    if (noticeShown_) return;
    werase(stdscr);
    const std::wstring notice = L"Terminalen \u00E4r f\u00F6r liten: Lumora beh\u00F6ver 80 \u00D7 25 tecken (nu " +
                                std::to_wstring(unusableRows_ != 0 ? unusableColumns_ : COLS) + L" \u00D7 " +
                                std::to_wstring(unusableRows_ != 0 ? unusableRows_ : LINES) + L").";
    // Word by word, so that a narrow terminal breaks the notice between words.
    int row = 0;
    int column = 0;
    std::size_t start = 0;
    while (start < notice.size() && row < LINES) {
        std::size_t end = notice.find(L' ', start);
        if (end == std::wstring::npos) end = notice.size();
        const int length = static_cast<int>(end - start);
        if (column > 0 && column + 1 + length > COLS) {
            ++row;
            column = 0;
        } else if (column > 0) {
            ++column;
        }
        if (row >= LINES) break;
        mvwaddnwstr(stdscr, row, column, notice.c_str() + start, length);
        column += length;
        start = end + 1;
    }
    leaveok(stdscr, TRUE);
    SetCursor(0);
    wnoutrefresh(stdscr);
    doupdate();
    noticeShown_ = true;
    shownValid_ = false;
}

bool CursesOutput::WriteChangedCells(const CellScreen& screen) {
    bool changed = false;
    const auto& bytes = screen.Bytes();
    cchar_t cell;
    std::uint8_t sentBefore = 0x07;  // what the cell before was sent with, in screen order
    // Bit 7 of every cell changes its look when the screen switches it between blink and a
    // bright background.
    if (screen.brightBackgrounds != shownBrightBackgrounds_) shownValid_ = false;
    shownBrightBackgrounds_ = screen.brightBackgrounds;
    const Bit7 bit7 = !screen.brightBackgrounds ? Bit7::blink
                      : brightBackgrounds_      ? Bit7::brightBackground
                                                : Bit7::nothing;
    for (int row = 0; row < CellScreen::rows; ++row) {
        for (int column = 0; column < CellScreen::columns; ++column) {
            const auto offset = static_cast<std::size_t>(row * CellScreen::columns + column) * 2;
            // Some terminals draw the cursor in its cell's foreground: that cell keeps its own.
            const bool cursorHere = screen.CursorVisible() && row == screen.ScreenCursorRow() - 1 &&
                                    column == screen.ScreenCursorColumn() - 1;
            // A blank's look there depends on bit 7 too: no blank borrows the cell before's.
            const std::uint8_t sent = cursorHere || screen.brightBackgrounds
                                          ? bytes[offset + 1]
                                          : SentAttribute(bytes[offset], bytes[offset + 1], sentBefore, mode_);
            sentBefore = sent;
            if (shownValid_ && bytes[offset] == shown_[offset] && bytes[offset + 1] == shown_[offset + 1]) continue;
            MakeCell(bytes[offset], sent, mode_, bit7, cell);
            // The bottom-right cell of an 80 x 25 terminal reports an error because the cursor
            // cannot move past it; the cell is written all the same.
            mvwadd_wch(stdscr, row, column, &cell);
            changed = true;
        }
    }
    shown_ = bytes;
    shownValid_ = true;
    return changed;
}

bool CursesOutput::PlaceCursor(const CellScreen& screen) {
    if (!screen.CursorVisible()) {
        // Hidden before drawing so it is not seen jumping about. Where curses leaves a hidden
        // cursor does not matter and costs no bytes.
        SetCursor(0);
        leaveok(stdscr, TRUE);
        cursorColumn_ = cursorRow_ = -1;
        return false;
    }
    leaveok(stdscr, FALSE);
    const int column = screen.ScreenCursorColumn() - 1;
    const int row = screen.ScreenCursorRow() - 1;
    const bool moved = column != cursorColumn_ || row != cursorRow_;
    cursorColumn_ = column;
    cursorRow_ = row;
    wmove(stdscr, row, column);
    return moved;
}

void CursesOutput::Paint(const CellScreen& screen) {
    // Bells ring whatever the terminal can show.
    const unsigned bellCount = screen.BellCount();
    const unsigned newBells = bellCount >= bells_ ? bellCount - bells_ : 0;
    bells_ = bellCount;
    if (!Fits()) {
        ShowNotice();
        for (unsigned i = 0; i < newBells; ++i) beep();
        return;
    }
    if (noticeShown_) {
        werase(stdscr);
        noticeShown_ = false;
        shownValid_ = false;
    }
    bool changed = WriteChangedCells(screen);
    const bool visible = screen.CursorVisible();
    if (PlaceCursor(screen)) changed = true;
    if (changed || (visible && cursorState_ != 1)) {
        wnoutrefresh(stdscr);
        doupdate();
    }
    // Shown only after the drawing.
    if (visible) SetCursor(1);
    for (unsigned i = 0; i < newBells; ++i) beep();
}

void CursesOutput::Present(const CellScreen& screen) {
    if (!active_) return;
    wanted_ = screen;
    haveWanted_ = true;
    Paint(screen);
}

void CursesOutput::RepaintAll() {
    clearok(curscr, TRUE);
    shownValid_ = false;
    noticeShown_ = false;
    werase(stdscr);
    cursorColumn_ = cursorRow_ = -1;
    if (haveWanted_ && active_) Paint(wanted_);
}

void CursesOutput::RepaintAll(const CellScreen& screen) {
    wanted_ = screen;
    haveWanted_ = true;
    RepaintAll();
}

}  // namespace platform
