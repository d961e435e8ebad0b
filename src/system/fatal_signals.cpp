// The fault signals' handler and the restore it was prepared for.
#include "system/fatal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "system/ending_signals.h"

namespace platform {

namespace {

constexpr std::size_t resetRoom = 512;
constexpr std::size_t faultCount = sizeof faultSignals / sizeof faultSignals[0];

// What the handler reads. Written only while the guard is disarmed (before the handlers go in,
// after they come out), so the handler sees it whole once `armed` is set.
struct PreparedRestore {
    int terminal = -1;
    termios modes{};
    int flags = -1;
    char bytes[resetRoom] = {};
    std::size_t length = 0;
    struct sigaction previous[faultCount] {};
};
PreparedRestore prepared;
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

std::size_t IndexOf(int signal) {
    for (std::size_t i = 0; i < faultCount; ++i) {
        if (faultSignals[i] == signal) return i;
    }
    return 0;
}

extern "C" void RestoreThenPassOn(int signal, siginfo_t* info, void* context) {
    FatalSignalGuard::RestoreNow();
    const struct sigaction& previous = prepared.previous[IndexOf(signal)];
    sigaction(signal, &previous, nullptr);
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // Pending until the handler returns; a fault of the program itself also comes again when
    // the faulting instruction runs once more, now with the default action.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

}  // namespace

std::string WithoutPadding(std::string_view capability) {
    std::string bytes;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            const std::size_t end = capability.find('>', i + 2);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        bytes += capability[i];
    }
    return bytes;
}

FatalSignalGuard::FatalSignalGuard(int terminal, const termios& modes, int flags, std::string_view resetBytes) {
    armed.store(false);
    prepared.terminal = terminal;
    prepared.modes = modes;
    prepared.flags = flags;
    prepared.length = resetBytes.size() < resetRoom ? resetBytes.size() : resetRoom;
    std::memcpy(prepared.bytes, resetBytes.data(), prepared.length);
    struct sigaction action {};
    action.sa_sigaction = RestoreThenPassOn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < faultCount; ++i) sigaction(faultSignals[i], &action, &prepared.previous[i]);
    armed.store(true);
}

FatalSignalGuard::~FatalSignalGuard() {
    armed.store(false);
    for (std::size_t i = 0; i < faultCount; ++i) {
        struct sigaction current {};
        sigaction(faultSignals[i], nullptr, &current);
        // Only where ours is still in place: a later owner keeps its own.
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == RestoreThenPassOn) {
            sigaction(faultSignals[i], &prepared.previous[i], nullptr);
        }
    }
}

void FatalSignalGuard::Disarm() { armed.store(false); }

void FatalSignalGuard::RestoreNow() {
    if (!armed.exchange(false)) return;
    const int savedErrno = errno;
    WriteAll(prepared.terminal, prepared.bytes, prepared.length);
    tcsetattr(prepared.terminal, TCSANOW, &prepared.modes);
    if (prepared.flags >= 0) fcntl(prepared.terminal, F_SETFL, prepared.flags);
    errno = savedErrno;
}

}  // namespace platform
