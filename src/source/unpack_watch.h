// What an unpack watches while it runs: the signals that would end the process, which must
// first let it remove what it unpacked, and the clock, for a progress report on a slow unpack.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "system/ending_signals.h"
#include "system/result.h"

namespace source {

class UnpackWatch {
public:
    // While the object lives, the signals that end the reader (platform::endingSignals: SIGTERM,
    // SIGHUP, SIGINT, SIGQUIT, SIGUSR1, ...) are noted instead of ending the process (one that
    // was ignored stays ignored), also where the caller held them back (one already pending is
    // noted at once); the destructor puts back the mask first, then the old actions, so that a
    // caller that holds them keeps them held through the change.
    // `progress` may be null; it is first called once `reportAfter` has passed. `what` names
    // the input in the report.
    UnpackWatch(std::function<void(std::string_view)> progress, std::chrono::milliseconds reportAfter, std::string what,
                std::uint64_t totalBytes);
    // The same signals noted, with the progress given to `share` as a bare share of 100 from the
    // start, at most ten times a second (the unpacking helper's report to the reader).
    UnpackWatch(std::function<void(unsigned)> share, std::uint64_t totalBytes);
    ~UnpackWatch();
    UnpackWatch(const UnpackWatch&) = delete;
    UnpackWatch& operator=(const UnpackWatch&) = delete;

    // Called as the unpack goes on, with the bytes of the input read so far (or a share of 100
    // when `totalBytes` was 100). Fails with "interrupted" once an ending signal was noted; once
    // `reportAfter` has passed it reports the progress, at most ten times a second.
    platform::Result<> Tick(std::uint64_t doneBytes);
    // The ending signal noted, or 0.
    int NotedSignal() const;
    // Wipes a progress report that was shown.
    void Finish();
    // Puts the old actions back and ends the process by the noted signal, as it would have
    // ended without the unpack. Call only once what was unpacked is removed.
    [[noreturn]] void EndByNotedSignal();

private:
    void NoteSignals();
    void Restore();

    std::function<void(std::string_view)> progress_;
    std::function<void(unsigned)> share_;
    std::chrono::milliseconds reportAfter_;
    std::string what_;
    std::uint64_t totalBytes_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastReport_{};
    bool reported_ = false;
    bool restored_ = false;
    sigset_t previousMask_{};
    struct sigaction previous_[std::size(platform::endingSignals)]{};
};

}  // namespace source
