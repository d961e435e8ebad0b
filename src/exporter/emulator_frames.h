// The export's frame taker: each DOS program runs headless in the emulator (confined as in the
// reader), over a private copy of the issue, so that what it writes never reaches the issue.
#pragma once

#include "exporter/entry_frames.h"
#include "platform/services.h"

namespace exporter {

class EmulatorFrameTaker final : public FrameTaker {
public:
    // `environment` (PATH, TMPDIR) outlives the taker. A run ends once the program's screen has
    // stood still for `stillMilliseconds`, or `timeLimitMilliseconds` after it started.
    EmulatorFrameTaker(platform::Environment& environment, int stillMilliseconds, int timeLimitMilliseconds)
        : environment_(environment), still_(stillMilliseconds), limit_(timeLimitMilliseconds) {}

    platform::Result<EntryFrame> Take(const PageProgram& program, std::string_view keys) override;

private:
    platform::Environment& environment_;
    int still_;
    int limit_;
};

}  // namespace exporter
