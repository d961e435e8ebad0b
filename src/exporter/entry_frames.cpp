// Which entries run headless, and what each run left.
#include "exporter/entry_frames.h"

#include <cstdio>
#include <utility>

#include "core/state.h"

namespace exporter {

// The widest int takes 11 characters, so the longest name stays well inside the 48 bytes and is
// never cut short.
std::string DosPictureFileName(int entryNumber, int scale) {
    char name[48];
    std::snprintf(name, sizeof name, "entry-%03d-dos%s.png", entryNumber, scale == 2 ? "@2x" : "");
    return name;
}

platform::Result<std::vector<std::optional<EntryFrame>>> TakeEntryFrames(const IssueScreens& issue,
                                                                         platform::FileSystem& files,
                                                                         const FrameRequest& request,
                                                                         const std::function<void(int)>& running) {
    // One empty slot per entry, so that slot i belongs to issue.entries[i] even when entries
    // between are passed over.
    std::vector<std::optional<EntryFrame>> frames(issue.entries.size());
    if (request.taker == nullptr) return frames;
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const EntryScreens& entry = issue.entries[i];
        const bool runs = entry.kind == core::Picture || (request.programEntries && entry.kind == core::External);
        if (!runs || !entry.run) continue;
        const std::optional<PageProgram> program = PageProgramFor(*entry.run, files);
        if (!program) {
            // The note is a failure put inside the entry's own slot, so the loop goes on to the
            // next entry, and `running` is not told of this one.
            frames[i] = EntryFrame(platform::Fail(0, "det är inget DOS-program, och exporten kör bara DOS-program."));
            continue;
        }
        if (running) running(entry.number);
        // Keys are looked up by the entry's printed number, not by the index i.
        const auto keys = request.keys.find(entry.number);
        platform::Result<EntryFrame> taken =
            request.taker->Take(*program, keys == request.keys.end() ? std::string_view() : keys->second);
        // Two results are nested here: a failure of the outer one returns at once and drops the
        // frames gathered so far, while a failure inside `*taken` is stored as that entry's frame.
        if (!taken) return platform::Fail(std::move(taken).error());
        frames[i] = std::move(*taken);
    }
    return frames;
}

}  // namespace exporter
