// The signal self-pipe.
#include "system/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "system/dos_errors.h"

namespace platform {

namespace {

// What the handler needs is process-wide, as the handler is: the write end of the pipe and the
// SIGWINCH handler it passes the signal on to. Both are set before the handlers are installed
// and cleared after they are removed.
std::atomic<int> signalPipeWrite{-1};
struct sigaction chainedWinchAction {};
static_assert(std::atomic<int>::is_always_lock_free);

void PassOnWinch(int signal, siginfo_t* info, void* context) {
    const struct sigaction& chained = chainedWinchAction;
    if (chained.sa_flags & SA_SIGINFO) {
        if (chained.sa_sigaction != nullptr) chained.sa_sigaction(signal, info, context);
    } else if (chained.sa_handler != SIG_DFL && chained.sa_handler != SIG_IGN && chained.sa_handler != nullptr) {
        chained.sa_handler(signal);
    }
}

// Only async-signal-safe work: one byte to the pipe.
extern "C" void NoteSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int fd = signalPipeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    if (signal == SIGWINCH) PassOnWinch(signal, info, context);
    errno = savedErrno;
}

}  // namespace

Result<std::unique_ptr<SignalPipe>> SignalPipe::Open(std::vector<int> signals) {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return Fail(DosErrorForErrno(errno), std::strerror(errno));
    return std::unique_ptr<SignalPipe>(new SignalPipe(std::move(signals), fds));
}

SignalPipe::SignalPipe(std::vector<int> signals, const int pipe[2])
    : signals_(std::move(signals)), saved_(signals_.size()), pipe_{pipe[0], pipe[1]} {
    for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], nullptr, &saved_[i]);
}

SignalPipe::~SignalPipe() {
    if (installed_) {
        for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &saved_[i], nullptr);
        signalPipeWrite.store(-1, std::memory_order_relaxed);
        chainedWinchAction = {};
    }
    close(pipe_[0]);
    close(pipe_[1]);
}

void SignalPipe::Install() {
    struct sigaction action {};
    action.sa_sigaction = NoteSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    signalPipeWrite.store(pipe_[1], std::memory_order_relaxed);
    sigaction(SIGWINCH, nullptr, &chainedWinchAction);
    for (const int signal : signals_) sigaction(signal, &action, nullptr);
    installed_ = true;
}

std::vector<int> SignalPipe::TakeNoted() {
    std::vector<int> noted;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = read(pipe_[0], bytes, sizeof bytes);
        if (count <= 0) break;
        noted.insert(noted.end(), bytes, bytes + count);
    }
    return noted;
}

}  // namespace platform
