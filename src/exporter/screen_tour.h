// The reader driven through a whole issue with keys of the exporter's own, and every screen it
// shows on the way: its main screen, the help, the loading screen, each page of each text and
// each picture's and program's main screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exporter/headless_services.h"
#include "files/file_system.h"
#include "platform/services.h"
#include "system/result.h"
#include "text/cell_screen.h"

namespace exporter {

struct EntryScreens {
    std::int16_t number = 0;  // 1-based, as the catalogue numbers its entries
    std::int16_t kind = 0;    // an ArticleKind value
    std::string title;        // code page 437
    std::string author;       // code page 437; empty when the entry names no author
    // A text: its pages from the first, one per PageDown, to the one showing its last line. A
    // picture or program: the main screen after its run, the panel showing the entry.
    std::vector<platform::CellScreen> screens;
    // A picture or program: the child program the reader started for it.
    std::optional<ProgramRun> run;
};

struct IssueScreens {
    std::string title;                // code page 437
    platform::CellScreen mainScreen;  // as the reader stands when the first key is read
    platform::CellScreen helpScreen;
    platform::CellScreen loadingScreen;
    std::vector<EntryScreens> entries;  // entry n at index n - 1
};

// Why an export wrote no whole site. `ofTheIssue`: the reader found that the issue cannot be
// read, and a message names the issue in front of the words: "the issue cannot be read: " and
// the text of the fatal error screen it ended on (in UTF-8), or a run-time error's report (its
// DOS code the error's). Otherwise the words are the whole reason: the tour never came to the
// end, or the output folder or a file for the site failed.
struct ExportFailure {
    platform::Error error;
    bool ofTheIssue = false;
};
template <class T>
using ExportResult = platform::Expected<T, ExportFailure>;

// Runs the reader over the issue in `files`, never writing there and never starting its
// programs, with the clock standing at `clock`.
ExportResult<IssueScreens> TakeScreens(platform::FileSystem& files, platform::TimeOfDay clock);

}  // namespace exporter
