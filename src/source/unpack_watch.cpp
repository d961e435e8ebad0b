// Ending signals held and progress reported while an archive is unpacked.
#include "source/unpack_watch.h"

#include <atomic>
#include <cstdlib>

#include "system/ending_signals.h"

namespace source {

namespace {

constexpr auto reportEvery = std::chrono::milliseconds(100);

// What the handler noted: a signal handler can only reach state of the whole process.
std::atomic<int> notedSignal{0};

// Only the first signal is kept, because the exchange succeeds just while the value is still 0.
// SIGINT followed by SIGTERM leaves SIGINT noted.
extern "C" void NoteEndingSignal(int signal) {
    int none = 0;
    notedSignal.compare_exchange_strong(none, signal);
}

}  // namespace

UnpackWatch::UnpackWatch(std::function<void(std::string_view)> progress, std::chrono::milliseconds reportAfter,
                         std::string what, std::uint64_t totalBytes)
    : progress_(std::move(progress)),
      reportAfter_(reportAfter),
      what_(std::move(what)),
      totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now()) {
    NoteSignals();
}

UnpackWatch::UnpackWatch(std::function<void(unsigned)> share, std::uint64_t totalBytes)
    : share_(std::move(share)), reportAfter_(0), totalBytes_(totalBytes), start_(std::chrono::steady_clock::now()) {
    NoteSignals();
}

void UnpackWatch::NoteSignals() {
    // The noted signal belongs to the process and outlives a watch, so a value left from an
    // earlier one would make the first Tick fail.
    notedSignal.store(0);
    struct sigaction note {};
    note.sa_handler = NoteEndingSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(platform::endingSignals); ++i) {
        sigaction(platform::endingSignals[i], nullptr, &previous_[i]);
        // A signal ignored when the reader started (nohup) stays ignored.
        if (previous_[i].sa_handler != SIG_IGN) sigaction(platform::endingSignals[i], &note, nullptr);
    }
    // The handlers must be in place first: a signal already pending is delivered as soon as the
    // mask opens, and would otherwise meet the old action.
    platform::LetEndingSignalsThrough(previousMask_);
}

UnpackWatch::~UnpackWatch() {
    Finish();
    Restore();
}

void UnpackWatch::Restore() {
    if (restored_) return;
    restored_ = true;
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    for (std::size_t i = 0; i < std::size(platform::endingSignals); ++i) {
        sigaction(platform::endingSignals[i], &previous_[i], nullptr);
    }
}

int UnpackWatch::NotedSignal() const { return notedSignal.load(); }

platform::Result<> UnpackWatch::Tick(std::uint64_t doneBytes) {
    if (NotedSignal() != 0) return platform::Fail(0, "interrupted");
    if (!progress_ && !share_) return {};
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < reportAfter_ || (reported_ && now - lastReport_ < reportEvery)) return {};
    // Rounded down and held to 100: 199 of 200 bytes gives 99, and 250 of 200 gives 100. An
    // unknown total of 0 reports 0 instead of dividing by it.
    const std::uint64_t share = totalBytes_ > 0 ? (doneBytes >= totalBytes_ ? 100 : doneBytes * 100 / totalBytes_) : 0;
    if (share_) {
        share_(static_cast<unsigned>(share));
    } else {
        progress_("lumora: unpacking " + what_ + ": " + std::to_string(share) + " %");
    }
    reported_ = true;
    lastReport_ = now;
    return {};
}

void UnpackWatch::Finish() {
    // An empty text tells the callback to wipe its line. Clearing reported_ makes a second call do
    // nothing until Tick reports again.
    if (reported_ && progress_) progress_("");
    reported_ = false;
}

void UnpackWatch::EndByNotedSignal() {
    const int signal = NotedSignal();
    Finish();
    Restore();
    // Restore may have put back a handler of the caller's, which could return. The default action
    // is set so that the raise ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Held back by the caller, it is pending now: let it through.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Reached only if the signal did not end the process. The status follows the shell's
    // convention: SIGTERM, 15, gives 143.
    std::_Exit(128 + signal);
}

}  // namespace source
