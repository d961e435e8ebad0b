// The terminal presenter and keyboard: the cell screen on the user's terminal through ncursesw.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
// term.h names every terminfo capability as a macro; these two clash with the cell screen's
// dimensions and are not used here.
#undef columns
#undef lines

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/reader_end.h"

namespace platform {

namespace {

// How long ncurses waits after an ESC for the rest of a key's sequence. Keys arrive from the
// terminal in one burst, so a few tens of milliseconds tell a lone ESC from a sequence.
constexpr int escapeDelayMilliseconds = 25;

// A wake-up with input reported but nothing readable more often than this in a row means the
// input is failing: the terminal is taken as gone rather than polled for ever.
constexpr int fruitlessWakeUpLimit = 64;

// The signals that end the reader. SIGWINCH also wakes a wait so a resize repaints at once.
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Signal handlers are process-wide, so what they need is too: the write end of the self-pipe
// and ncurses' own SIGWINCH handler, which ours passes the signal on to. Both are set before
// the handlers are installed and cleared after they are removed.
std::atomic<int> signalPipeWrite{-1};
struct sigaction cursesWinchAction {};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int fd = signalPipeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    if (signal == SIGWINCH) {
        if (cursesWinchAction.sa_flags & SA_SIGINFO) {
            if (cursesWinchAction.sa_sigaction != nullptr) cursesWinchAction.sa_sigaction(signal, info, context);
        } else if (cursesWinchAction.sa_handler != SIG_DFL && cursesWinchAction.sa_handler != SIG_IGN &&
                   cursesWinchAction.sa_handler != nullptr) {
            cursesWinchAction.sa_handler(signal);
        }
    }
    errno = savedErrno;
}

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) to the ANSI order.
constexpr short ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum class ColourScheme {
    Sixteen,        // 16 foregrounds x 8 backgrounds, pairs 1-128
    EightBold,      // 8 x 8, bright foregrounds bold, pairs 1-64
    EightBoldZero,  // 8 x 8 with only 64 pairs: light grey on black is pair 0
    Monochrome,     // mode 7: underline, intense, reverse, invisible
};

// A key code table entry: the ncurses key and the PC scan code that follows the 0.
struct ExtendedKey {
    int key;
    std::uint8_t scanCode;
};

constexpr ExtendedKey extendedKeys[] = {
    {KEY_F(1), key::f1},     {KEY_F(2), key::f2},   {KEY_F(3), key::f3},       {KEY_F(4), key::f4},
    {KEY_F(5), key::f5},     {KEY_F(6), key::f6},   {KEY_F(7), key::f7},       {KEY_F(8), key::f8},
    {KEY_F(9), key::f9},     {KEY_F(10), key::f10}, {KEY_HOME, key::home},     {KEY_UP, key::up},
    {KEY_PPAGE, key::pageUp}, {KEY_LEFT, key::left}, {KEY_RIGHT, key::right},  {KEY_END, key::end},
    {KEY_DOWN, key::down},   {KEY_NPAGE, key::pageDown}, {KEY_IC, key::insert}, {KEY_DC, key::del},
    // The keypad's corners, on terminals that tell them apart.
    {KEY_A1, key::home},     {KEY_A3, key::pageUp}, {KEY_C1, key::end},        {KEY_C3, key::pageDown},
};

bool IsBlank(std::uint8_t c) { return c == ' ' || c == 0x00 || c == 0xFF; }

// A string capability of the terminal, or null when it has none.
const char* Capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
    return value;
}

extern "C" int PutToStdout(int c) { return std::fputc(c, stdout); }

// Sends a capability string (padding and all) straight to the terminal. Used only where curses
// has flushed its own output and writes nothing in between: around a hand-over and at the end.
void Send(const char* value) {
    if (value == nullptr) return;
    tputs(value, 1, PutToStdout);
    std::fflush(stdout);
}

}  // namespace

struct Terminal::Impl {
    SCREEN* cursesScreen = nullptr;
    ColourScheme scheme = ColourScheme::Monochrome;
    int signalPipe[2] = {-1, -1};
    struct sigaction previousActions[4] {};  // endingSignals, then SIGWINCH, as before Open

    // What the terminal shows: the cells last written, whether they are valid at all (false
    // after a resize, a hand-over or the notice), and the cursor and bell last sent.
    CellScreen wanted;
    bool haveWanted = false;
    std::array<std::uint8_t, CellScreen::byteCount> shown{};
    bool shownValid = false;
    bool noticeShown = false;
    int cursorState = -1;  // curs_set value last sent; -1 unknown
    int cursorColumn = -1;
    int cursorRow = -1;
    unsigned bells = 0;
    bool handedOver = false;
    bool finished = false;

    // Keyboard: codes ready for the reader, and where an escape sequence being dropped stands.
    enum class Escape { None, AfterEsc, InCsi, InSs3 };
    std::deque<std::uint8_t> codes;
    Escape escape = Escape::None;
    int pendingSignal = 0;
    int fruitlessWakeUps = 0;

    bool Fits() const { return LINES >= CellScreen::rows && COLS >= CellScreen::columns; }

    void SetUpColours();
    void MakeCell(std::uint8_t character, std::uint8_t attribute, cchar_t& cell) const;
    void Paint(const CellScreen& screen);
    void ShowNotice();
    void SetCursor(int state);
    void RepaintAll();

    void InstallSignals();
    void RemoveSignals();
    void TakeSignals();
    void Pump(int milliseconds);
    void Drain();
    void TakeCharacter(wint_t character);
    void TakeKey(wint_t key);
    void Push(std::uint8_t code) { codes.push_back(code); }
};

void Terminal::Impl::SetUpColours() {
    if (std::getenv("NO_COLOR") != nullptr || !has_colors() || start_color() == ERR) {
        scheme = ColourScheme::Monochrome;
        return;
    }
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        scheme = ColourScheme::Sixteen;
        // No cell uses pair 0; left as the terminal's own colours it costs the fewest bytes
        // when ncurses returns to it after every update, and it colours the space around the
        // 80 x 25 screen and the notice as the rest of the terminal.
        use_default_colors();
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                const auto ansiFg = static_cast<short>(ansiOfPc[fg & 7] + (fg & 8));
                init_pair(static_cast<short>(1 + fg + 16 * bg), ansiFg, ansiOfPc[bg]);
            }
        }
    } else if (COLORS >= 8 && COLOR_PAIRS > 64) {
        scheme = ColourScheme::EightBold;
        use_default_colors();
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 8; ++fg) init_pair(static_cast<short>(1 + fg + 8 * bg), ansiOfPc[fg], ansiOfPc[bg]);
        }
    } else if (COLORS >= 8 && COLOR_PAIRS == 64) {
        // Pair 0 always stands for the terminal's default colours; it is declared light grey on
        // black, the console's own default, and the other 63 combinations take pairs 1-63
        // (the index XOR 7 swaps those two).
        scheme = ColourScheme::EightBoldZero;
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 8; ++fg) {
                const int pair = (fg + 8 * bg) ^ 7;
                if (pair != 0) init_pair(static_cast<short>(pair), ansiOfPc[fg], ansiOfPc[bg]);
            }
        }
    } else {
        scheme = ColourScheme::Monochrome;
    }
}

void Terminal::Impl::MakeCell(std::uint8_t character, std::uint8_t attribute, cchar_t& cell) const {
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode[character]), L'\0'};
    attr_t attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    switch (scheme) {
    case ColourScheme::Sixteen:
        pair = static_cast<short>(1 + fg + 16 * bg);
        break;
    case ColourScheme::EightBold:
        pair = static_cast<short>(1 + (fg & 7) + 8 * bg);
        if (fg & 8) attributes |= A_BOLD;
        break;
    case ColourScheme::EightBoldZero:
        pair = static_cast<short>(((fg & 7) + 8 * bg) ^ 7);
        if (fg & 8) attributes |= A_BOLD;
        break;
    case ColourScheme::Monochrome:
        // A monochrome display knows only these looks: black on black (intense or blinking
        // too) is invisible, black on light grey reverse, blue on black underlined, bit 3
        // intense; every other combination is normal.
        if ((attribute & 0x77) == 0x00) {
            text[0] = L' ';
            attributes = A_NORMAL;
            break;
        }
        if ((attribute & 0x77) == 0x70) attributes |= A_REVERSE;
        if ((attribute & 0x77) == 0x01) attributes |= A_UNDERLINE;
        if (attribute & 0x08) attributes |= A_BOLD;
        break;
    }
    setcchar(&cell, text, attributes, pair, nullptr);
}

void Terminal::Impl::SetCursor(int state) {
    if (state == cursorState) return;
    curs_set(state);
    cursorState = state;
}

void Terminal::Impl::ShowNotice() {
    if (noticeShown) return;
    werase(stdscr);
    const std::wstring notice = L"Terminalen \u00E4r f\u00F6r liten: Lumora beh\u00F6ver 80 \u00D7 25 tecken (nu " +
                                std::to_wstring(COLS) + L" \u00D7 " + std::to_wstring(LINES) + L").";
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
    noticeShown = true;
    shownValid = false;
}

void Terminal::Impl::Paint(const CellScreen& screen) {
    // Bells ring whatever the terminal can show.
    const unsigned bellCount = screen.BellCount();
    const unsigned newBells = bellCount >= bells ? bellCount - bells : 0;
    bells = bellCount;
    if (!Fits()) {
        ShowNotice();
        for (unsigned i = 0; i < newBells; ++i) beep();
        return;
    }
    if (noticeShown) {
        werase(stdscr);
        noticeShown = false;
        shownValid = false;
    }

    bool changed = false;
    const auto& bytes = screen.Bytes();
    cchar_t cell;
    for (int row = 0; row < CellScreen::rows; ++row) {
        for (int column = 0; column < CellScreen::columns; ++column) {
            const auto offset = static_cast<std::size_t>((row * CellScreen::columns + column) * 2);
            if (shownValid && bytes[offset] == shown[offset] && bytes[offset + 1] == shown[offset + 1]) continue;
            MakeCell(bytes[offset], bytes[offset + 1], cell);
            // The bottom-right cell of an 80 x 25 terminal reports an error because the cursor
            // cannot move past it; the cell is written all the same.
            mvwadd_wch(stdscr, row, column, &cell);
            changed = true;
        }
    }
    shown = bytes;
    shownValid = true;

    const bool visible = screen.CursorVisible();
    // Hide the cursor before drawing so it is not seen jumping about; show it after.
    if (!visible) SetCursor(0);
    if (visible) {
        leaveok(stdscr, FALSE);
        const int column = screen.ScreenCursorColumn() - 1;
        const int row = screen.ScreenCursorRow() - 1;
        if (column != cursorColumn || row != cursorRow) changed = true;
        cursorColumn = column;
        cursorRow = row;
        wmove(stdscr, row, column);
    } else {
        // Where ncurses leaves a hidden cursor does not matter and costs no bytes.
        leaveok(stdscr, TRUE);
        cursorColumn = cursorRow = -1;
    }
    if (changed || (visible && cursorState != 1)) {
        wnoutrefresh(stdscr);
        doupdate();
    }
    if (visible) SetCursor(1);
    for (unsigned i = 0; i < newBells; ++i) beep();
}

void Terminal::Impl::RepaintAll() {
    clearok(curscr, TRUE);
    shownValid = false;
    noticeShown = false;
    werase(stdscr);
    cursorColumn = cursorRow = -1;
    if (haveWanted && !handedOver && !finished) Paint(wanted);
}

void Terminal::Impl::InstallSignals() {
    struct sigaction action {};
    action.sa_sigaction = NoteSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    signalPipeWrite.store(signalPipe[1], std::memory_order_relaxed);
    // ncurses' SIGWINCH handler stays in charge of the resize; ours only wakes the wait first.
    sigaction(SIGWINCH, nullptr, &cursesWinchAction);
    for (int signal : endingSignals) sigaction(signal, &action, nullptr);
    sigaction(SIGWINCH, &action, nullptr);
}

void Terminal::Impl::RemoveSignals() {
    int i = 0;
    for (int signal : endingSignals) sigaction(signal, &previousActions[i++], nullptr);
    sigaction(SIGWINCH, &previousActions[i], nullptr);
    signalPipeWrite.store(-1, std::memory_order_relaxed);
    cursesWinchAction = {};
}

// Reads what the signal handler noted; a terminating signal ends every wait from now on.
void Terminal::Impl::TakeSignals() {
    unsigned char noted[64];
    for (;;) {
        const ssize_t count = read(signalPipe[0], noted, sizeof noted);
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) {
            if (noted[i] != SIGWINCH && pendingSignal == 0) pendingSignal = noted[i];
        }
    }
    if (pendingSignal != 0) throw ReaderEnd::Signal(pendingSignal);
}

void Terminal::Impl::TakeCharacter(wint_t character) {
    switch (escape) {
    case Escape::AfterEsc:
        // ESC ESC in one burst is the ESC key pressed twice: the first is a key, the second
        // may start a sequence of its own.
        if (character == key::escape) {
            Push(key::escape);
            return;
        }
        escape = character == L'[' ? Escape::InCsi : character == L'O' ? Escape::InSs3 : Escape::None;
        return;  // with ESC x (Alt and a key) the x goes too
    case Escape::InSs3:
        escape = Escape::None;
        return;
    case Escape::InCsi:
        if (character >= 0x20 && character <= 0x3F) return;  // parameters and intermediates
        escape = Escape::None;
        if (character >= 0x40 && character <= 0x7E) return;  // the final byte
        break;  // not a sequence after all: the character is a key of its own
    case Escape::None:
        break;
    }
    if (character == key::escape) {
        escape = Escape::AfterEsc;
        return;
    }
    if (character == 0) {
        // Ctrl-@ is character 0 with scan code 3 on the PC; a bare 0 would swallow the next key.
        Push(key::extendedPrefix);
        Push(key::ctrlAt);
        return;
    }
    if (const auto code = UnicodeToCp437(static_cast<char32_t>(character))) Push(*code);
}

void Terminal::Impl::TakeKey(wint_t key) {
    if (key == KEY_RESIZE) {
        RepaintAll();
        return;
    }
    const Escape before = escape;
    escape = Escape::None;
    if (before == Escape::AfterEsc) return;  // Alt with a function key
    if (key == KEY_ENTER) {
        Push(key::enter);
        return;
    }
    if (key == KEY_BACKSPACE) {
        Push(key::backspace);
        return;
    }
    for (const ExtendedKey& k : extendedKeys) {
        if (static_cast<int>(key) == k.key) {
            Push(key::extendedPrefix);
            Push(k.scanCode);
            return;
        }
    }
    // Any other key (F11, shifted keys, ...) has no code of its own and is dropped.
}

// Takes everything ncurses can give without waiting. An ESC that nothing follows at once is
// the ESC key: ncurses has already waited its escape delay, or holds the rest of a sequence it
// did not know.
void Terminal::Impl::Drain() {
    wint_t input = 0;
    for (;;) {
        const int result = wget_wch(stdscr, &input);
        if (result == ERR) break;
        fruitlessWakeUps = 0;
        if (result == KEY_CODE_YES) {
            TakeKey(input);
        } else {
            TakeCharacter(input);
        }
    }
    if (escape == Escape::AfterEsc) {
        escape = Escape::None;
        Push(key::escape);
    }
}

// Gathers key codes, waiting up to `milliseconds` (negative: without limit, 0: not at all)
// until at least one is ready. Ends the reader (ReaderEnd::Signal) on a noted signal or a terminal gone.
void Terminal::Impl::Pump(int milliseconds) {
    if (finished) throw ReaderEnd::Signal(SIGHUP);
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        TakeSignals();
        Drain();
        if (!codes.empty() || milliseconds == 0) return;
        int timeout = -1;
        if (milliseconds > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) return;
            timeout = static_cast<int>(left);
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw ReaderEnd::Signal(SIGHUP);
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw ReaderEnd::Signal(SIGHUP);
        if (fds[0].revents & POLLIN) {
            // Readable with nothing to read is the end of the input.
            int waiting = 0;
            if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) throw ReaderEnd::Signal(SIGHUP);
            if (++fruitlessWakeUps > fruitlessWakeUpLimit) throw ReaderEnd::Signal(SIGHUP);
        }
    }
}

std::unique_ptr<Terminal> Terminal::Open(std::string& error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "lumora: standard input and output must be a terminal";
        return nullptr;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        error = "lumora: the terminal type is not known (TERM is not set)";
        return nullptr;
    }
    // Glyphs go out in the locale's character set. A bare C locale usually means nothing was
    // set up at all; terminals speak UTF-8, so take that rather than lose every glyph.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        if (current != nullptr && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)) {
            std::setlocale(LC_CTYPE, "C.UTF-8");
        }
    }

    auto impl = std::make_unique<Impl>();
    {
        int i = 0;
        for (int signal : endingSignals) sigaction(signal, nullptr, &impl->previousActions[i++]);
        sigaction(SIGWINCH, nullptr, &impl->previousActions[i]);
    }
    if (pipe2(impl->signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "lumora: cannot set up the terminal (" + std::string(std::strerror(errno)) + ")";
        return nullptr;
    }
    // Look the terminal type up first: newterm would already have written to the terminal.
    int lookup = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &lookup) != OK) {
        close(impl->signalPipe[0]);
        close(impl->signalPipe[1]);
        error = "lumora: unknown terminal type \"" + std::string(type) + "\"";
        return nullptr;
    }
    const bool canPlaceCursor = Capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!canPlaceCursor) {
        close(impl->signalPipe[0]);
        close(impl->signalPipe[1]);
        error = "lumora: the terminal \"" + std::string(type) + "\" cannot place the cursor";
        return nullptr;
    }
    // Standard output to a terminal is line-buffered: every row of an update would go out in a
    // write of its own. Fully buffered, an update leaves in one write when ncurses flushes.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    impl->cursesScreen = newterm(nullptr, stdout, stdin);
    if (impl->cursesScreen == nullptr) {
        close(impl->signalPipe[0]);
        close(impl->signalPipe[1]);
        error = "lumora: cannot use the terminal \"" + std::string(type) + "\"";
        return nullptr;
    }
    set_term(impl->cursesScreen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escapeDelayMilliseconds);
    // No check for typed-ahead keys during an update: ncurses would flush its output before each
    // check and send a screen in many small writes instead of one.
    typeahead(-1);
    // Lets ncurses scroll the text window with the terminal's scroll region instead of
    // rewriting its rows.
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    impl->SetUpColours();
    // Until the screen has been suspended and resumed once, ncurses counts it as not yet set
    // up and flushes its output at every cursor movement, which sends an update row by row in
    // many small writes. One suspend and resume, before anything is drawn, ends that.
    endwin();
    doupdate();
    // ncurses installs its handlers in newterm; ours go over them.
    impl->InstallSignals();
    return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() {
    if (!impl_->finished) Finish(impl_->wanted, false);
}

void Terminal::Present(const CellScreen& screen) {
    Impl& t = *impl_;
    if (t.finished || t.handedOver) return;
    t.wanted = screen;
    t.haveWanted = true;
    t.Paint(screen);
}

void Terminal::HandOver(const CellScreen& screen) {
    Impl& t = *impl_;
    if (t.finished || t.handedOver) return;
    Present(screen);
    // The child's output starts where the reader's cursor stands.
    leaveok(stdscr, FALSE);
    if (t.Fits()) wmove(stdscr, screen.ScreenCursorRow() - 1, screen.ScreenCursorColumn() - 1);
    wnoutrefresh(stdscr);
    doupdate();
    // Not endwin: that would leave the alternate screen and the child would start on the
    // shell's old screen instead of the loading screen.
    def_prog_mode();
    curs_set(1);
    reset_shell_mode();
    t.cursorState = -1;
    t.handedOver = true;
}

void Terminal::TakeBack(const CellScreen& screen) {
    Impl& t = *impl_;
    if (t.finished || !t.handedOver) return;
    reset_prog_mode();
    // The child may have left the alternate screen, the keypad's mode or its own colours. The
    // cursor is made visible first: entering the alternate screen saves the cursor's state,
    // which leaving it at the end brings back, and a child may have hidden it.
    Send(Capability("cnorm"));
    Send(Capability("smcup"));
    Send(Capability("smkx"));
    Send(Capability("sgr0"));
    Send(Capability("op"));
    t.handedOver = false;
    t.cursorState = -1;
    t.wanted = screen;
    t.haveWanted = true;
    t.RepaintAll();
}

int Terminal::ScreenMode() const { return impl_->scheme == ColourScheme::Monochrome ? 7 : 3; }

bool Terminal::KeyWaiting() {
    impl_->Pump(0);
    return !impl_->codes.empty();
}

std::uint8_t Terminal::ReadKeyCode() {
    while (impl_->codes.empty()) impl_->Pump(-1);
    const std::uint8_t code = impl_->codes.front();
    impl_->codes.pop_front();
    return code;
}

bool Terminal::WaitForKey(int milliseconds) {
    if (impl_->codes.empty()) impl_->Pump(milliseconds < 0 ? 0 : milliseconds);
    return !impl_->codes.empty();
}

void Terminal::Finish(const CellScreen& screen, bool leaveScreen) {
    Impl& t = *impl_;
    if (t.finished) return;
    const bool alternateScreen = Capability("smcup") != nullptr;
    const char* placeCursor = Capability("cup");
    const char* clearBelow = Capability("ed");
    // Without an alternate screen the reader's own screen stays on the terminal after the end,
    // so it must be the final one (what the reader wrote last has not been presented yet).
    const bool keepInPlace = leaveScreen && !alternateScreen && placeCursor != nullptr && clearBelow != nullptr &&
                             !t.handedOver && t.Fits();
    if (keepInPlace) Present(screen);
    t.finished = true;

    // The rows to keep: down to the one above the cursor, or to the last written one when the
    // cursor stands higher.
    int keep = screen.ScreenCursorRow() - 1;
    for (int row = CellScreen::rows; row > keep; --row) {
        bool blank = true;
        for (int column = 1; column <= CellScreen::columns && blank; ++column) blank = IsBlank(screen.CharAt(column, row));
        if (!blank) {
            keep = row;
            break;
        }
    }

    curs_set(1);
    endwin();
    // Leaving the alternate screen may bring back a cursor state saved while it was hidden.
    Send(Capability("cnorm"));
    t.RemoveSignals();
    close(t.signalPipe[0]);
    close(t.signalPipe[1]);
    t.signalPipe[0] = t.signalPipe[1] = -1;

    if (!leaveScreen) {
        delscreen(t.cursesScreen);
        t.cursesScreen = nullptr;
        return;
    }
    if (keepInPlace) {
        // Keep the screen's top rows where they stand and clear what lies below them.
        if (keep < LINES) {
            Send(tiparm(placeCursor, keep, 0));
            Send(clearBelow);
        } else {
            Send(tiparm(placeCursor, LINES - 1, 0));
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    } else {
        std::string text;
        for (int row = 1; row <= keep; ++row) {
            std::string line;
            std::size_t used = 0;
            for (int column = 1; column <= CellScreen::columns; ++column) {
                const std::uint8_t c = screen.CharAt(column, row);
                const bool hidden = t.scheme == ColourScheme::Monochrome && (screen.AttributeAt(column, row) & 0x77) == 0;
                if (hidden) {
                    line += ' ';
                    continue;
                }
                AppendUtf8(line, cp437ToUnicode[c]);
                if (!IsBlank(c)) used = line.size();
            }
            line.resize(used);
            text += line;
            text += '\n';
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    delscreen(t.cursesScreen);
    t.cursesScreen = nullptr;
}

}  // namespace platform
