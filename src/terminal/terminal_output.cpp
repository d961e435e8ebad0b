// The terminal's screen side: colour pairs, change tracking, the small-terminal notice.
#include "terminal/terminal_output.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#undef columns
#undef lines
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/fatal_signals.h"
#include "terminal/terminal_description.h"

namespace platform {

namespace {

// A string capability of the loaded description without its padding, or empty.
std::string Text(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return WithoutPadding(value);
}

// The ANSI colour number as the older setf and setb count it: red and blue change places.
int SetfColour(int colour) { return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2); }

// The strings of the description curses has loaded. The parameterised ones are expanded with
// curses' own tiparm; all of them are copied, so they outlive nothing of curses.
TerminalStrings LoadedStrings() {
    TerminalStrings strings;
    auto withTwo = [](const std::string& format) -> std::function<std::string(int, int)> {
        if (format.empty()) return nullptr;
        return [format](int a, int b) { return WithoutPadding(tiparm(format.c_str(), a, b)); };
    };
    // A screen uses a few colours many times over: each colour's string is expanded once.
    auto withOne = [](const std::string& format, int (*map)(int)) -> std::function<std::string(int)> {
        if (format.empty()) return nullptr;
        auto expanded = std::make_shared<std::vector<std::pair<int, std::string>>>();
        return [format, map, expanded](int a) {
            for (const auto& [colour, text] : *expanded) {
                if (colour == a) return text;
            }
            expanded->emplace_back(a, WithoutPadding(tiparm(format.c_str(), map != nullptr ? map(a) : a)));
            return expanded->back().second;
        };
    };
    const std::string cup = Text("cup");
    const std::string hpa = Text("hpa");
    strings.move = withTwo(cup);
    strings.toColumn = withOne(hpa, nullptr);
    // The writer moves along a row with hpa only where cup is there too.
    if (!cup.empty()) {
        strings.fewestMoveBytes =
            hpa.empty() ? FewestExpandedBytes(cup) : std::min(FewestExpandedBytes(cup), FewestExpandedBytes(hpa));
    }
    strings.region = withTwo(Text("csr"));
    if (!Text("setaf").empty()) {
        strings.foreground = withOne(Text("setaf"), nullptr);
        strings.background = withOne(Text("setab"), nullptr);
    } else {
        strings.foreground = withOne(Text("setf"), SetfColour);
        strings.background = withOne(Text("setb"), SetfColour);
    }
    strings.plainAttributes = Text("sgr0");
    strings.defaultColours = Text("op");
    strings.bold = Text("bold");
    strings.blink = Text("blink");
    strings.underline = Text("smul");
    strings.reverse = Text("rev");
    strings.clearToLineEnd = Text("el");
    strings.clearScreen = Text("clear");
    strings.scrollForward = Text("ind");
    strings.scrollReverse = Text("ri");
    strings.down = Text("cud1");
    strings.backColourErase = tigetflag("bce") > 0;
    strings.autoMargins = tigetflag("am") > 0;
    strings.eatsNewline = tigetflag("xenl") > 0;
    strings.autoMarginsOff = Text("rmam");
    strings.autoMarginsOn = Text("smam");
    return strings;
}

// Sends the bytes at once, in one write where the system takes them so.
void Write(const std::string& bytes) {
    if (bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void CursesOutput::SetUpColours(ColourMode chosen, ::term* richer, int richerPairs) {
    mode_ = chosen;
    if (mode_ != ColourMode::monochrome && (!has_colors() || start_color() == ERR)) mode_ = ColourMode::monochrome;
    switch (mode_) {
    case ColourMode::exact:
    case ColourMode::nearest256:
    case ColourMode::sixteen:
    case ColourMode::eightBold:
        // Every cell has colours of its own; the terminal's own ones colour the space around the
        // 80 x 25 screen and the notice, as the rest of the terminal.
        use_default_colors();
        break;
    case ColourMode::eightBoldZero:
        // The terminal's default colours stand for light grey on black, the console's own default.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        break;
    case ColourMode::monochrome: break;
    }
    TerminalStrings strings;
    if (richer != nullptr) {
        TERMINAL* const cursesOwn = set_curterm(richer);
        strings = LoadedStrings();
        set_curterm(cursesOwn);
    } else {
        strings = LoadedStrings();
    }
    const int pairs = richer != nullptr ? richerPairs : COLOR_PAIRS;
    writer_ = std::make_unique<ScreenWriter>(std::move(strings), mode_, ShowsBrightBackgrounds(mode_, pairs));
    writer_->SetSize(LINES, COLS);
    // curses has cleared the screen once, in the colours it leaves in force.
    writer_->TakeAsCleared();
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
            // curses would redraw its own (blank, or the notice's) window over the reader's
            // screen at the next key it reads; it clears the terminal now instead, once.
            werase(stdscr);
            wnoutrefresh(stdscr);
            doupdate();
            noticeShown_ = false;
            if (writer_) {
                writer_->SetSize(LINES, COLS);
                writer_->TakeAsCleared();
            }
            if (haveWanted_ && active_) Paint(wanted_);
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
    // curses draws the notice: the terminal in plain attributes, and its idea of what the
    // terminal shows (which the reader's own writing has left behind) given up for a full clear.
    MakePlain();
    clearok(curscr, TRUE);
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
    if (writer_) writer_->Forget();
}

void CursesOutput::MakePlain(const CellScreen* cursorOf) {
    if (!writer_) return;
    std::string bytes = writer_->Plain();
    if (cursorOf != nullptr && Fits()) {
        bytes += writer_->MoveTo(cursorOf->ScreenCursorRow() - 1, cursorOf->ScreenCursorColumn() - 1);
    }
    Write(bytes);
}

void CursesOutput::Paint(const CellScreen& screen) {
    // Bells ring whatever the terminal can show.
    const unsigned bellCount = screen.BellCount();
    const unsigned newBells = bellCount >= bells_ ? bellCount - bells_ : 0;
    bells_ = bellCount;
    if (!Fits() || !writer_) {
        ShowNotice();
        for (unsigned i = 0; i < newBells; ++i) beep();
        return;
    }
    // The notice's words stay in curses' own copy of the screen, which is never drawn again
    // unless the notice comes back (with a full clear); the writer clears the terminal itself.
    noticeShown_ = false;
    const bool visible = screen.CursorVisible();
    // Hidden before drawing so it is not seen jumping about.
    if (!visible) SetCursor(0);
    Write(writer_->Update(screen));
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
    if (writer_) writer_->SetSize(LINES, COLS);
    noticeShown_ = false;
    if (haveWanted_ && active_) Paint(wanted_);
}

void CursesOutput::RepaintAll(const CellScreen& screen) {
    wanted_ = screen;
    haveWanted_ = true;
    RepaintAll();
}

}  // namespace platform
