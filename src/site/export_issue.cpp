// Exporting an issue: the tour first, then the output folder, the pictures and the pages.
#include "site/export_issue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/state.h"
#include "exporter/dos_picture.h"
#include "exporter/entry_frames.h"
#include "exporter/issue_bundle.h"
#include "exporter/page_program.h"
#include "exporter/screen_picture.h"
#include "exporter/screen_tour.h"
#include "site/browser_pages.h"
#include "site/frame_pages.h"
#include "site/output_folder.h"
#include "site/site_emulator.h"
#include "site/site_font.h"
#include "site/site_pages.h"
#include "text/cp437.h"

namespace exporter {

namespace {

struct NamedScreen {
    std::string name;
    const platform::CellScreen* screen;
};

std::vector<NamedScreen> AllScreens(const IssueScreens& issue) {
    std::vector<NamedScreen> screens = {
        {MainScreenName(), &issue.mainScreen},
        {HelpScreenName(), &issue.helpScreen},
        {LoadingScreenName(), &issue.loadingScreen},
    };
    for (const EntryScreens& entry : issue.entries) {
        for (std::size_t i = 0; i < entry.screens.size(); ++i) {
            screens.push_back({EntryScreenName(entry.number, i), &entry.screens[i]});
        }
    }
    return screens;
}

// The screen's pictures at both sizes, and those of the off phase when cells blink.
std::size_t WritePictures(OutputFolder& folder, const NamedScreen& named) {
    std::size_t written = 0;
    const bool blinks = HasBlinkingCells(*named.screen);
    for (const BlinkPhase phase : {BlinkPhase::On, BlinkPhase::Off}) {
        if (phase == BlinkPhase::Off && !blinks) continue;
        for (const int scale : {1, 2}) {
            folder.Write(PictureFileName(named.name, scale, phase == BlinkPhase::Off),
                         RenderScreenPng(*named.screen, scale, phase));
            ++written;
        }
    }
    return written;
}

// Drawing is most of an export's time (measured: 7 ms a screen at 1x, 22 ms at 2x), and each
// screen's files are its own, so a few threads draw at once. The first failure, or a progress
// callback that throws, stops the others after their current screen and is thrown again here.
constexpr unsigned maxDrawingThreads = 4;

std::size_t WriteAllPictures(OutputFolder& folder, const std::vector<NamedScreen>& screens,
                             const ExportOptions& options) {
    std::atomic<std::size_t> next{0}, pictures{0};
    std::size_t done = 0;
    std::mutex reporting;
    std::exception_ptr failure;
    auto work = [&] {
        for (std::size_t i = next++; i < screens.size(); i = next++) {
            try {
                pictures += WritePictures(folder, screens[i]);
                const std::lock_guard<std::mutex> lock(reporting);
                if (failure) return;
                ++done;
                if (options.progress) options.progress(done, screens.size());
            } catch (...) {
                const std::lock_guard<std::mutex> lock(reporting);
                if (!failure) failure = std::current_exception();
                next = screens.size();
                return;
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, maxDrawingThreads);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    return pictures;
}

// What the site adds to the reader's screens, all of it made before anything is written: a
// missing emulator or an unreadable file of the issue leaves no half a site.
struct Additions {
    std::vector<std::optional<EntryFrame>> frames;  // by entry index
    std::optional<SiteEmulator> emulator;           // when programs run in the page
    IssueBundle bundle;
};

std::size_t WriteDosPictures(OutputFolder& folder, const IssueScreens& issue, const Additions& additions) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const std::optional<EntryFrame>& frame = additions.frames[i];
        if (!frame || !*frame) continue;
        for (const int scale : {1, 2}) {
            folder.Write(DosPictureFileName(issue.entries[i].number, scale),
                         RenderDosScreenPng((*frame)->screen, scale));
            ++written;
        }
    }
    return written;
}

EntryAdditions EntryAdditionsOf(const IssueScreens& issue, std::size_t index, const Additions& additions,
                                platform::FileSystem& issueFiles) {
    const EntryScreens& entry = issue.entries[index];
    EntryAdditions more;
    if (additions.frames[index]) more.beforeScreens = DosScreenSection(entry.number, *additions.frames[index]);
    if (additions.emulator && (entry.kind == core::Picture || entry.kind == core::External)) {
        const std::optional<PageProgram> program = entry.run ? PageProgramFor(*entry.run, issueFiles) : std::nullopt;
        more.head = RunHead();
        more.afterScreens = RunSection(program) + RunScript();
    }
    return more;
}

}  // namespace

ExportSummary ExportIssue(platform::FileSystem& issueFiles, const std::string& outputPath,
                          const ExportOptions& options) {
    const IssueScreens issue = TakeScreens(issueFiles, options.clock);
    Additions additions;
    if (!options.siteEmulatorFolder.empty()) {
        additions.emulator = OpenSiteEmulator(options.siteEmulatorFolder);
        additions.bundle = MakeIssueBundle(".");
    }
    additions.frames = TakeEntryFrames(issue, issueFiles, options.frames, options.running);
    OutputFolder folder(outputPath, options.force);
    ExportSummary summary;

    const std::vector<NamedScreen> screens = AllScreens(issue);
    summary.screens = screens.size();
    summary.pictures = WriteAllPictures(folder, screens, options) + WriteDosPictures(folder, issue, additions);

    folder.Write(styleSheetName, StyleSheet());
    folder.Write(siteFontFileName, SiteFont());
    folder.Write(siteFontLicenceFileName, SiteFontLicence());
    IndexAdditions index;
    if (additions.emulator) {
        CopySiteEmulator(*additions.emulator, folder);
        folder.Write(issueBundleName, additions.bundle.bytes);
        folder.Write(aboutPageName,
                     AboutPage(platform::Cp437ToUtf8(issue.title), *additions.emulator, additions.bundle));
        ++summary.pages;
        index.afterList = AboutLink();
    }
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const int number = issue.entries[i].number;
        folder.Write(EntryPageName(number), EntryPage(issue, i, EntryAdditionsOf(issue, i, additions, issueFiles)));
        ++summary.pages;
        index.entryPictures.push_back(additions.frames[i] ? DosScreenThumbnail(number, *additions.frames[i]) : "");
    }
    // The index comes last: a site with its index is a whole one.
    folder.Write(indexPageName, IndexPage(issue, index));
    ++summary.pages;
    return summary;
}

}  // namespace exporter
