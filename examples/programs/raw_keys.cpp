// Single keys from the terminal for the sample issue's programs, and the terminal put back after.
#include "raw_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace demo {

namespace {

// What a signal handler needs, set up before the handlers go in: a handler may only use
// async-signal-safe calls, so nothing here is allocated or changed while it may run.
struct SignalRestore {
    bool raw = false;
    termios saved{};
    std::array<char, 256> text{};
    std::size_t length = 0;
    std::array<struct sigaction, 3> previous{};
};
SignalRestore restore;
constexpr std::array<int, 3> endingSignals = {SIGTERM, SIGHUP, SIGQUIT};

// How long the bytes of one key's escape sequence may lag behind its first byte.
constexpr int sequenceGapMilliseconds = 30;

extern "C" void RestoreAndEnd(int signal) {
    if (restore.raw) tcsetattr(STDIN_FILENO, TCSANOW, &restore.saved);
    if (restore.length > 0) {
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, restore.text.data(), restore.length);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

bool ReadByte() {
    char byte = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace

RawKeys::RawKeys(std::string restoreText) {
    restore.length = std::min(restoreText.size(), restore.text.size());
    std::memcpy(restore.text.data(), restoreText.data(), restore.length);
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        restore.saved = saved_;
        restore.raw = true;
    }
    struct sigaction handler {};
    handler.sa_handler = RestoreAndEnd;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals[i], &handler, &restore.previous[i]);
    }
    if (restore.raw) {
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
}

RawKeys::~RawKeys() {
    if (raw_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals[i], &restore.previous[i], nullptr);
    }
    restore.raw = false;
    restore.length = 0;
}

bool RawKeys::KeyWaiting(int milliseconds) const {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&input, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

bool RawKeys::TakeKey() const {
    if (!ReadByte()) return false;
    while (KeyWaiting(sequenceGapMilliseconds)) {
        if (!ReadByte()) break;
    }
    return true;
}

}  // namespace demo
