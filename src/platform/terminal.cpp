// The terminal: curses started and ended, the terminal handed to a child and taken back, and
// what stays on it after the end. The screen and keyboard sides are terminal_output and
// terminal_input; what they decide without the terminal is in attribute_look and key_decoder.
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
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

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <new>
#include <string>

#include "platform/ending_signals.h"
#include "platform/fatal_signals.h"
#include "platform/kept_screen.h"
#include "platform/signal_pipe.h"
#include "platform/terminal_description.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"

namespace platform {

namespace {

// How long curses waits after an ESC for the rest of a key's sequence. Keys arrive from the
// terminal in one burst, so a few tens of milliseconds tell a lone ESC from a sequence.
constexpr int escapeDelayMilliseconds = 25;

// The signals that end the reader, but for those ignored from the start, then SIGWINCH, which
// wakes a wait so a resize repaints at once.
std::vector<int> HandledSignals() {
    std::vector<int> signals;
    for (const int signal : endingSignals) {
        if (!IsIgnored(signal)) signals.push_back(signal);
    }
    signals.push_back(SIGWINCH);
    return signals;
}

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

// Whether a locale that would not load failed for want of memory: the system reports only the
// last of its tries, so the memory a locale's character table takes is asked for once more.
bool LocaleFailedForMemory() {
    constexpr std::size_t tableSize = std::size_t{1} << 19;
    void* probe = mmap(nullptr, tableSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return true;
    munmap(probe, tableSize);
    return false;
}

// Glyphs go out in the locale's character set. A bare C locale usually means nothing was set
// up at all; terminals speak UTF-8, so take that rather than lose every glyph. A locale that
// could not be loaded for want of memory is the run-time stop's, as anywhere.
void UseUtf8Locale() {
    if (std::setlocale(LC_CTYPE, "") == nullptr && LocaleFailedForMemory()) throw std::bad_alloc();
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)) {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr && LocaleFailedForMemory()) throw std::bad_alloc();
    }
}

// Looks the terminal type up without writing to the terminal (newterm would already write):
// empty when it is usable, else why not.
std::string CheckTerminalType(const std::string& type) {
    int lookup = 0;
    errno = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &lookup) != OK) {
        // Out of memory is the run-time stop's, as anywhere else.
        if (errno == ENOMEM) throw std::bad_alloc();
        return WhyNoDescription(type, lookup);
    }
    const bool canPlaceCursor = Capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!canPlaceCursor) return "lumora: the terminal \"" + type + "\" cannot place the cursor";
    return {};
}

// The modes the reader reads keys and writes the screen in.
void SetModes() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escapeDelayMilliseconds);
    // No check for typed-ahead keys during an update: curses would flush its output before each
    // check and send a screen in many small writes instead of one.
    typeahead(-1);
    // Lets curses scroll the text window with the terminal's scroll region instead of
    // rewriting its rows.
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
}

// Whether curses would start at a size it cannot address: the terminal's own, or LINES and
// COLUMNS, which curses takes over it. It then starts at its description's size, and the real
// one is taken as soon as it is usable (CursesOutput::TakeSize).
bool StartSizeUnusable() {
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
        !UsableTerminalSize(size.ws_row, size.ws_col)) {
        return true;
    }
    for (const char* name : {"LINES", "COLUMNS"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0' && !UsableTerminalSize(std::strtol(value, nullptr, 10), 1)) return true;
    }
    return false;
}

// What puts the terminal's screen back when nothing else can run: out of the alternate screen,
// the cursor shown, plain attributes and colours, the keypad back in its normal mode.
std::string ResetBytes() {
    std::string bytes;
    for (const char* name : {"rmcup", "cnorm", "sgr0", "op", "rmkx"}) {
        if (const char* value = Capability(name)) bytes += WithoutPadding(value);
    }
    return bytes;
}

// The terminal's foreground process group back with the reader. SIGTTOU is blocked meanwhile:
// asking from the background would stop the reader otherwise.
void TakeForeground() {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

struct Terminal::Impl {
    explicit Impl(std::unique_ptr<SignalPipe> pipe) : signals(std::move(pipe)), input(*signals, output) {}

    std::unique_ptr<SignalPipe> signals;
    CursesOutput output;
    CursesInput input;
    SCREEN* cursesScreen = nullptr;
    std::unique_ptr<FatalSignalGuard> faultGuard;
    // The terminal's file flags as found at the start (its blocking mode among them).
    int foundFlags = -1;
    bool handedOver = false;
    // Whether the reader's group was the terminal's foreground when it handed the terminal over.
    bool hadForeground = false;
    bool finished = false;

    // Starts curses on the terminal, notes how the terminal was found and arms the fault guard.
    // False (errno telling why, where the system said) when curses cannot start.
    bool Start();
};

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
    UseUtf8Locale();
    // Made before curses installs its own handlers, so that the end puts back the process's.
    std::string pipeError;
    std::unique_ptr<SignalPipe> signals = SignalPipe::Open(HandledSignals(), pipeError);
    if (!signals) {
        error = "lumora: cannot set up the terminal (" + pipeError + ")";
        return nullptr;
    }
    error = CheckTerminalType(type);
    if (!error.empty()) return nullptr;
    // Made before curses starts, finished until it has: should anything after fail, the
    // destructor gives the terminal back.
    auto impl = std::make_unique<Impl>(std::move(signals));
    impl->finished = true;
    std::unique_ptr<Terminal> terminal(new Terminal(std::move(impl)));
    if (!terminal->impl_->Start()) {
        if (errno == ENOMEM) throw std::bad_alloc();
        error = "lumora: cannot use the terminal \"" + std::string(type) + "\"";
        return nullptr;
    }
    return terminal;
}

bool Terminal::Impl::Start() {
    termios foundModes {};
    const bool haveFoundModes = tcgetattr(STDIN_FILENO, &foundModes) == 0;
    foundFlags = fcntl(STDIN_FILENO, F_GETFL);
    // Standard output to a terminal is line-buffered: every row of an update would go out in a
    // write of its own. Fully buffered, an update leaves in one write when curses flushes.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    if (StartSizeUnusable()) use_env(FALSE);
    errno = 0;
    cursesScreen = newterm(nullptr, stdout, stdin);
    if (cursesScreen == nullptr) return false;
    set_term(cursesScreen);
    finished = false;
    SetModes();
    if (haveFoundModes) faultGuard = std::make_unique<FatalSignalGuard>(STDIN_FILENO, foundModes, foundFlags, ResetBytes());
    output.SetUpColours();
    output.TakeSize();
    // Until the screen has been suspended and resumed once, curses counts it as not yet set up
    // and flushes its output at every cursor movement, which sends an update row by row in many
    // small writes. One suspend and resume, before anything is drawn, ends that.
    endwin();
    doupdate();
    // curses installs its handlers in newterm; ours go over them. A resize is taken by the
    // keyboard side, never by curses' own handler, which would take a size it cannot address.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGWINCH, &standard, nullptr);
    signals->Install();
    return true;
}

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() {
    if (!impl_->finished) Finish(impl_->output.Wanted(), false);
}

void Terminal::Present(const CellScreen& screen) { impl_->output.Present(screen); }

void Terminal::HandOver(const CellScreen& screen) {
    Impl& t = *impl_;
    if (t.finished || t.handedOver) return;
    Present(screen);
    // The child's output starts where the reader's cursor stands.
    leaveok(stdscr, FALSE);
    if (t.output.Fits()) wmove(stdscr, screen.ScreenCursorRow() - 1, screen.ScreenCursorColumn() - 1);
    wnoutrefresh(stdscr);
    doupdate();
    // Not endwin: that would leave the alternate screen and the child would start on the
    // shell's old screen instead of the loading screen.
    def_prog_mode();
    curs_set(1);
    reset_shell_mode();
    t.output.ForgetCursor();
    t.output.SetActive(false);
    t.hadForeground = tcgetpgrp(STDIN_FILENO) == getpgrp();
    t.handedOver = true;
}

void Terminal::TakeBack(const CellScreen& screen) {
    Impl& t = *impl_;
    if (t.finished || !t.handedOver) return;
    // A child may have left the foreground to another group, or the terminal non-blocking.
    if (t.hadForeground) TakeForeground();
    if (t.foundFlags >= 0 && fcntl(STDIN_FILENO, F_GETFL) != t.foundFlags) fcntl(STDIN_FILENO, F_SETFL, t.foundFlags);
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
    t.output.SetActive(true);
    t.output.ForgetCursor();
    t.output.RepaintAll(screen);
}

int Terminal::ScreenMode() const { return ScreenModeOf(impl_->output.Mode()); }

bool Terminal::KeyWaiting() {
    impl_->input.Pump(0);
    return impl_->input.HasCode();
}

std::uint8_t Terminal::ReadKeyCode() {
    while (!impl_->input.HasCode()) impl_->input.Pump(-1);
    return impl_->input.TakeCode();
}

void Terminal::CheckSignals() { impl_->input.CheckSignals(); }

bool Terminal::WaitForKey(int milliseconds) {
    if (!impl_->input.HasCode()) impl_->input.Pump(milliseconds < 0 ? 0 : milliseconds);
    return impl_->input.HasCode();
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
                             !t.handedOver && t.output.Fits();
    if (keepInPlace) Present(screen);
    t.finished = true;
    t.output.SetActive(false);
    t.input.Close();
    const int keep = KeptRows(screen);

    curs_set(1);
    endwin();
    // Leaving the alternate screen may bring back a cursor state saved while it was hidden.
    Send(Capability("cnorm"));
    if (t.foundFlags >= 0 && fcntl(STDIN_FILENO, F_GETFL) != t.foundFlags) fcntl(STDIN_FILENO, F_SETFL, t.foundFlags);
    t.faultGuard.reset();
    t.signals.reset();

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
    } else if (leaveScreen) {
        const std::string text = KeptText(screen, keep, t.output.Mode());
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    delscreen(t.cursesScreen);
    t.cursesScreen = nullptr;
}

}  // namespace platform
