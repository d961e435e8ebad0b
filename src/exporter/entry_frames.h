// The still screens of an issue's DOS pictures (and, when asked, programs): each run headless,
// with the reader's own command line, until its screen stands still or its time is up.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/dos_picture.h"
#include "exporter/page_program.h"
#include "exporter/screen_tour.h"
#include "system/result.h"

namespace exporter {

// The screen a headless run left.
struct TakenScreen {
    DosScreen screen;  // the last screen the program showed
    bool cut = false;  // the time limit came before the screen stood still
};

// What one headless run left: its screen, or why there is none, for the page (the error's
// message; its code the DOS code of a start that failed, else 0).
using EntryFrame = platform::Result<TakenScreen>;

// Runs a DOS program headless and takes its screen. The export's own is the emulator's
// (emulator_frames.h); tests give screens of their own.
class FrameTaker {
public:
    virtual ~FrameTaker() = default;
    // Runs `program` in the issue (the current directory) with `keys` typed once it has started,
    // as a terminal sends them ("\r", "\x1b[21~" for F10). What the run left is the page's; an
    // error outside it (the run could not be set up) ends the export.
    virtual platform::Result<EntryFrame> Take(const PageProgram& program, std::string_view keys) = 0;
};

// Which entries run, and what they are typed.
struct FrameRequest {
    FrameTaker* taker = nullptr;      // none: no program is run (--no-programs)
    bool programEntries = false;      // program entries too, not only pictures
    std::map<int, std::string> keys;  // by entry number; none by default
};

// The picture files of an entry's DOS screen: "entry-004-dos.png" and "entry-004-dos@2x.png".
std::string DosPictureFileName(int entryNumber, int scale);

// Each picture's (and, when asked, program's) DOS screen, by entry index: nothing for an entry
// that is not run. An entry whose file is no DOS program is never run (the export runs no
// program of this machine) and gets a note instead. `running` is told each entry's number
// before its run. Nothing is run without a taker. The error is the first taker's that ends the
// export.
platform::Result<std::vector<std::optional<EntryFrame>>> TakeEntryFrames(const IssueScreens& issue,
                                                                         platform::FileSystem& files,
                                                                         const FrameRequest& request,
                                                                         const std::function<void(int)>& running);

}  // namespace exporter
