// An issue exported as pictures and as a site: the reader's screens taken headless, each one
// drawn as PNG at single and double size, and the pages that show them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "exporter/entry_frames.h"
#include "exporter/screen_tour.h"
#include "files/file_system.h"
#include "platform/services.h"

namespace exporter {

struct ExportOptions {
    // The time of day the panel's clock shows: every export of an issue is then the same.
    platform::TimeOfDay clock{12, 0, 0, 0};
    // Write into an output folder that already holds files.
    bool force = false;
    // The folder of the DOS emulator for the browser (see site_emulator.h). When set, the site
    // carries it and the issue's files, and each picture's and program's page can run its
    // program in the page.
    std::string siteEmulatorFolder;
    // Which DOS programs run headless for their screens (none by default here; the command
    // runs the pictures unless told not to).
    FrameRequest frames;
    // Called before an entry's program runs headless, with the entry's number.
    std::function<void(int)> running{};
    // Called after each screen's pictures are written: screens done, screens in all.
    std::function<void(std::size_t, std::size_t)> progress{};
};

struct ExportSummary {
    std::size_t screens = 0;
    std::size_t pictures = 0;  // PNG files
    std::size_t pages = 0;     // HTML files
};

// Exports the issue in `issueFiles`, the current directory, into the folder `outputPath`.
// Nothing is written when the issue cannot be read, nor when a file of the issue cannot be read
// for the site's copy; a folder whose writing failed is left without its index. What the
// callbacks throw passes through, as do bugs (std::logic_error) and std::bad_alloc.
ExportResult<ExportSummary> ExportIssue(platform::FileSystem& issueFiles, const std::string& outputPath,
                                        const ExportOptions& options);

}  // namespace exporter
