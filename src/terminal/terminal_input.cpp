// The terminal's keyboard side: curses' input through the key decoder, signals, and the end of
// the terminal.
#include "terminal/terminal_input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "system/reader_end.h"

namespace platform {

namespace {

// A wake-up with input reported but nothing readable more often than this in a row means the
// input is failing: the terminal is taken as gone rather than polled for ever.
constexpr int fruitlessWakeUpLimit = 64;

[[noreturn]] void TerminalGone() { throw ReaderEnd::Signal(SIGHUP); }

}  // namespace

// Reads what the signal handler noted; a terminating signal ends every wait from now on.
// A resize is taken here rather than in curses' own handler, which would take a size it cannot
// address too.
void CursesInput::TakeSignals() {
    bool resized = false;
    for (const int signal : signals_.TakeNoted()) {
        if (signal == SIGWINCH) {
            resized = true;
        } else if (pendingSignal_ == 0) {
            pendingSignal_ = signal;
        }
    }
    if (pendingSignal_ != 0) throw ReaderEnd::Signal(pendingSignal_);
    if (resized) output_.TakeSize();
}

void CursesInput::CheckSignals() {
    if (closed_) return;
    TakeSignals();
}

// Takes everything curses can give without waiting.
void CursesInput::Drain() {
    wint_t input = 0;
    for (;;) {
        const int result = wget_wch(stdscr, &input);
        if (result == ERR) break;
        fruitlessWakeUps_ = 0;
        // A KEY_RESIZE is passed over: the new size was taken, and the screen repainted, when
        // SIGWINCH was read. While the notice stands, keys are read and dropped: nobody sees what
        // they would do.
        const bool resize = result == KEY_CODE_YES && input == KEY_RESIZE;
        if (resize || !output_.Fits()) continue;
        if (result != KEY_CODE_YES) {
            decoder_.Character(static_cast<char32_t>(input));
        } else {
            decoder_.FunctionKey(static_cast<int>(input));
        }
    }
    decoder_.EndOfBurst();
}

void CursesInput::WaitForInput(int timeout) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.ReadEnd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0) {
        if (errno == EINTR) return;
        TerminalGone();
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
    if (fds[0].revents & POLLIN) {
        // Readable with nothing to read is the end of the input only when the terminal has
        // gone too: on a live one another process (a child's leftover) may have read first.
        int waiting = 0;
        termios modes{};
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0 && tcgetattr(STDIN_FILENO, &modes) != 0) {
            TerminalGone();
        }
        if (++fruitlessWakeUps_ > fruitlessWakeUpLimit) TerminalGone();
    }
}

void CursesInput::Pump(int milliseconds) {
    if (closed_) TerminalGone();
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        TakeSignals();
        Drain();
        if (decoder_.HasCode() || milliseconds == 0) return;
        int timeout = -1;
        if (milliseconds > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) return;
            timeout = static_cast<int>(left);
        }
        WaitForInput(timeout);
    }
}

}  // namespace platform
