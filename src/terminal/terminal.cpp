// The terminal: curses started and ended, the terminal handed to a child and taken back, and
// what stays on it after the end. The screen and keyboard sides are terminal_output and
// terminal_input; what they decide without the terminal is in attribute_look and key_decoder.
#include "terminal/terminal.h"

#include <fcntl.h>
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

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_LEAK_CHECKED 1
#endif
#endif
#if defined(LUMORA_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "system/ending_signals.h"
#include "system/fatal_signals.h"
#include "system/signal_pipe.h"
#include "terminal/colour_capability.h"
#include "terminal/kept_screen.h"
#include "terminal/terminal_description.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_output.h"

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

// Gives the terminal back with a clean screen and the cursor at its top left, where the kept
// rows are written next. On an alternate screen the clearing is never seen: leaving it brings
// back the shell's screen and cursor. Where the terminal has none, or ignores the switch (GNU
// screen with altscreen off, xterm with titeInhibit), the kept rows stand at the top of a clean
// screen instead of under the reader's scrolled one. Not endwin: it moves the cursor to the
// bottom row before it leaves the alternate screen.
void LeaveClean() {
    clearok(curscr, TRUE);
    werase(stdscr);
    leaveok(stdscr, FALSE);
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    curs_set(1);
    // The keypad back in its normal mode and the line discipline as the shell left it.
    reset_shell_mode();
    Send(Capability("sgr0"));
    Send(Capability("op"));
    Send(Capability("rmcup"));
    // Wherever leaving the alternate screen puts the cursor back, the kept rows start at the
    // beginning of that line.
    std::fputc('\r', stdout);
    std::fflush(stdout);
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

// While one lives, the leak checker of the sanitizer builds reports nothing allocated: for a
// library's own memory that it keeps to the end. Nothing in other builds.
struct LibraryAllocations {
#if defined(LUMORA_LEAK_CHECKED)
    LibraryAllocations() { __lsan_disable(); }
    ~LibraryAllocations() { __lsan_enable(); }
    LibraryAllocations(const LibraryAllocations&) = delete;
    LibraryAllocations& operator=(const LibraryAllocations&) = delete;
#endif
};

// Why curses could not start on `type`: its description is missing or unreadable (read again
// for the reason, the start having failed), or curses failed on it. Throws std::bad_alloc when
// memory ran out, the run-time stop's, as anywhere else.
Error WhyCursesCannotStart(const std::string& type) {
    if (errno == ENOMEM) throw std::bad_alloc();
    errno = 0;
    const int lookup = LookupError(type);
    if (errno == ENOMEM) throw std::bad_alloc();
    if (lookup == 1) return Error{0, "lumora: cannot use the terminal \"" + type + "\""};
    return Error{0, WhyNoDescription(type, lookup)};
}

// The colours for the terminal of type `type`, chosen from its description as curses (on
// `screen`) has loaded it, and from any other description of the same emulator the choice asks
// for, each read once and kept in `read`. Those are read with curses' screen set aside, so that
// reading them changes nothing of curses'.
ColourChoice ChooseColoursBeside(SCREEN* screen, const std::string& type, std::vector<KeptDescription>& read) {
    const ColourFacts termFacts = LoadedColourFacts();
    const int rows = LINES;
    const int columns = COLS;
    set_term(nullptr);
    const DescriptionLookup lookUp = [&](const std::string& lookedUp) -> std::optional<ColourFacts> {
        if (lookedUp == type) return termFacts;
        for (const KeptDescription& kept : read) {
            if (kept.type == lookedUp) return kept.facts;
        }
        read.push_back(LookUpAndKeep(lookedUp));
        return read.back().facts;
    };
    ColourChoice colours = ChooseColours(ColourEnvironmentFrom(std::getenv), lookUp);
    set_term(screen);
    LINES = rows;
    COLS = columns;
    return colours;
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

    // Starts curses on the terminal of type `type`, chooses the colours from its description,
    // notes how the terminal was found and arms the fault guard. Fails with the line that says
    // why when the type is unknown, its description cannot be read or cannot place the cursor,
    // or curses cannot start; nothing is written to the terminal then. Throws std::bad_alloc
    // when memory runs out.
    Result<void> Start(const std::string& type);
    // Ends a start that failed after curses started: the terminal's modes given back as found,
    // and nothing written (what curses holds for the terminal is dropped with its screen).
    void Abandon(const termios* foundModes);
};

Result<std::unique_ptr<Terminal>> Terminal::Open() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return Fail(0, "lumora: standard input and output must be a terminal");
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return Fail(0, "lumora: the terminal type is not known (TERM is not set)");
    UseUtf8Locale();
    // Made before curses installs its own handlers, so that the end puts back the process's.
    Result<std::unique_ptr<SignalPipe>> signals = SignalPipe::Open(HandledSignals());
    if (!signals)
        return Fail(signals.error().code, "lumora: cannot set up the terminal (" + signals.error().message + ")");
    // Made before curses starts, finished until it has: should anything after fail, the
    // destructor gives the terminal back.
    auto impl = std::make_unique<Impl>(std::move(*signals));
    impl->finished = true;
    std::unique_ptr<Terminal> terminal(new Terminal(std::move(impl)));
    if (Result<void> started = terminal->impl_->Start(type); !started) return Fail(std::move(started).error());
    return terminal;
}

void Terminal::Impl::Abandon(const termios* foundModes) {
    // Not reset_shell_mode: it would first send what curses has written so far. curses set its
    // modes on the terminal it writes to.
    if (foundModes != nullptr) tcsetattr(STDOUT_FILENO, TCSANOW, foundModes);
    // delscreen, too, sends what curses holds: it goes to /dev/null instead.
    const int terminalOut = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (terminalOut >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    if (terminalOut >= 0 && null >= 0) dup2(terminalOut, STDOUT_FILENO);
    if (null >= 0) close(null);
    if (terminalOut >= 0) close(terminalOut);
}

Result<void> Terminal::Impl::Start(const std::string& type) {
    termios foundModes{};
    const bool haveFoundModes = tcgetattr(STDIN_FILENO, &foundModes) == 0;
    termios foundOutputModes{};
    const bool haveFoundOutputModes = tcgetattr(STDOUT_FILENO, &foundOutputModes) == 0;
    foundFlags = fcntl(STDIN_FILENO, F_GETFL);
    // Standard output to a terminal is line-buffered: every row of an update would go out in a
    // write of its own. Fully buffered, an update leaves in one write when curses flushes.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    if (StartSizeUnusable()) use_env(FALSE);
    // curses reads TERM's description, the only read of it: the checks and the colour choice
    // take it from curses. Until the first update curses has written nothing to the terminal.
    errno = 0;
    {
        // Where it cannot start, curses keeps the screen it began (its "pre-screen") and never
        // frees it; the leak checker of the sanitizer builds is told that this is the library's.
        [[maybe_unused]] const LibraryAllocations curses;
        cursesScreen = newterm(type.c_str(), stdout, stdin);
    }
    if (cursesScreen == nullptr) return Fail(WhyCursesCannotStart(type));
    set_term(cursesScreen);
    if (Capability("cup") == nullptr) {
        Abandon(haveFoundOutputModes ? &foundOutputModes : nullptr);
        return Fail(0, "lumora: the terminal \"" + type + "\" cannot place the cursor");
    }
    std::vector<KeptDescription> read;
    const ColourChoice colours = ChooseColoursBeside(cursesScreen, type, read);
    const KeptDescription* chosen = nullptr;
    for (const KeptDescription& kept : read) {
        if (kept.type == colours.terminalType && colours.terminalType != type) chosen = &kept;
    }
    finished = false;
    SetModes();
    if (haveFoundModes)
        faultGuard = std::make_unique<FatalSignalGuard>(STDIN_FILENO, foundModes, foundFlags, ResetBytes());
    // curses' first update clears the screen; from then on curses has nothing of its own to
    // draw (its window is never written), so that reading a key never makes it update.
    wnoutrefresh(stdscr);
    doupdate();
    output.SetUpColours(colours.mode, chosen != nullptr ? chosen->loaded : nullptr,
                        chosen != nullptr && chosen->facts ? chosen->facts->pairs : 0);
    for (KeptDescription& kept : read) LetGo(kept);
    output.TakeSize();
    // curses installs its handlers in newterm; ours go over them. A resize is taken by the
    // keyboard side, never by curses' own handler, which would take a size it cannot address.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGWINCH, &standard, nullptr);
    signals->Install();
    return {};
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
    // The child's output starts where the reader's cursor stands, in plain attributes.
    t.output.MakePlain(&screen);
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
    t.finished = true;
    t.output.SetActive(false);
    t.input.Close();
    // curses writes the last screen, in the attributes it takes to be in force.
    t.output.MakePlain();
    if (leaveScreen && !t.handedOver) {
        LeaveClean();
    } else {
        curs_set(1);
        endwin();
    }
    // Leaving the alternate screen may bring back a cursor state saved while it was hidden.
    Send(Capability("cnorm"));
    if (t.foundFlags >= 0 && fcntl(STDIN_FILENO, F_GETFL) != t.foundFlags) fcntl(STDIN_FILENO, F_SETFL, t.foundFlags);
    t.faultGuard.reset();
    t.signals.reset();
    if (leaveScreen) {
        const std::string text = KeptText(screen, KeptRows(screen), t.output.Mode());
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    delscreen(t.cursesScreen);
    t.cursesScreen = nullptr;
}

}  // namespace platform
