// Exporting an issue: the tour first, then the output folder, the pictures and the pages.
#include "site/export_issue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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

// An error below the export's own: the words are the whole reason.
platform::Unexpected<ExportFailure> Failed(platform::Error error) {
    return platform::Unexpected(ExportFailure{std::move(error), false});
}

// The screen's pictures at both sizes, and those of the off phase when cells blink.
platform::Result<std::size_t> WritePictures(OutputFolder& folder, const NamedScreen& named) {
    std::size_t written = 0;
    const bool blinks = HasBlinkingCells(*named.screen);
    for (const BlinkPhase phase : {BlinkPhase::On, BlinkPhase::Off}) {
        if (phase == BlinkPhase::Off && !blinks) continue;
        for (const int scale : {1, 2}) {
            platform::Result<std::string> png = RenderScreenPng(*named.screen, scale, phase);
            if (!png) return platform::Fail(std::move(png).error());
            platform::Result<> put = folder.Write(PictureFileName(named.name, scale, phase == BlinkPhase::Off), *png);
            if (!put) return platform::Fail(std::move(put).error());
            ++written;
        }
    }
    return written;
}

// Drawing is most of an export's time (measured: 7 ms a screen at 1x, 22 ms at 2x), and each
// screen's files are its own, so a few threads draw at once. Each returns its first failure,
// which stops the others after their current screen and is returned here. What is thrown (the
// progress callback's exception, a bug, std::bad_alloc) may not leave its thread: it is carried
// here and thrown again. Only the first of either is kept.
constexpr unsigned maxDrawingThreads = 4;

platform::Result<std::size_t> WriteAllPictures(OutputFolder& folder, const std::vector<NamedScreen>& screens,
                                               const ExportOptions& options) {
    std::atomic<std::size_t> next{0}, pictures{0};
    std::size_t done = 0;
    std::mutex reporting;
    std::optional<platform::Error> failure;
    std::exception_ptr thrown;
    auto draw = [&]() -> platform::Result<> {
        for (std::size_t i = next++; i < screens.size(); i = next++) {
            const platform::Result<std::size_t> written = WritePictures(folder, screens[i]);
            if (!written) return platform::Fail(written.error());
            pictures += *written;
            const std::lock_guard<std::mutex> lock(reporting);
            if (failure || thrown) return {};
            ++done;
            if (options.progress) options.progress(done, screens.size());
        }
        return {};
    };
    auto work = [&] {
        platform::Result<> drawn;
        std::exception_ptr caught;
        try {
            drawn = draw();
        } catch (...) {
            caught = std::current_exception();
        }
        if (drawn && !caught) return;
        const std::lock_guard<std::mutex> lock(reporting);
        if (!failure && !thrown) {
            if (caught)
                thrown = caught;
            else
                failure = drawn.error();
        }
        next = screens.size();
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, maxDrawingThreads);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (thrown) std::rethrow_exception(thrown);
    if (failure) return platform::Fail(std::move(*failure));
    return pictures.load();
}

// What the site adds to the reader's screens, all of it made before anything is written: a
// missing emulator or an unreadable file of the issue leaves no half a site.
struct Additions {
    std::vector<std::optional<EntryFrame>> frames;  // by entry index
    std::optional<SiteEmulator> emulator;           // when programs run in the page
    IssueBundle bundle;
};

platform::Result<std::size_t> WriteDosPictures(OutputFolder& folder, const IssueScreens& issue,
                                               const Additions& additions) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const std::optional<EntryFrame>& frame = additions.frames[i];
        if (!frame || !*frame) continue;
        for (const int scale : {1, 2}) {
            platform::Result<std::string> png = RenderDosScreenPng((*frame)->screen, scale);
            if (!png) return platform::Fail(std::move(png).error());
            platform::Result<> put = folder.Write(DosPictureFileName(issue.entries[i].number, scale), *png);
            if (!put) return platform::Fail(std::move(put).error());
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

// What the site adds, made before anything is written.
ExportResult<Additions> MakeAdditions(const IssueScreens& issue, platform::FileSystem& issueFiles,
                                      const ExportOptions& options) {
    Additions additions;
    if (!options.siteEmulatorFolder.empty()) {
        platform::Result<SiteEmulator> emulator = OpenSiteEmulator(options.siteEmulatorFolder);
        if (!emulator) return Failed(std::move(emulator).error());
        additions.emulator = std::move(*emulator);
        platform::Result<IssueBundle> bundle = MakeIssueBundle(".");
        if (!bundle) return Failed(std::move(bundle).error());
        additions.bundle = std::move(*bundle);
    }
    platform::Result<std::vector<std::optional<EntryFrame>>> frames =
        TakeEntryFrames(issue, issueFiles, options.frames, options.running);
    if (!frames) return Failed(std::move(frames).error());
    additions.frames = std::move(*frames);
    return additions;
}

// The site's own files, the emulator's and the pages, after the pictures; the index comes last:
// a site with its index is a whole one.
platform::Result<> WritePages(OutputFolder& folder, const IssueScreens& issue, const Additions& additions,
                              platform::FileSystem& issueFiles, ExportSummary& summary) {
    const std::string style = StyleSheet();
    for (const auto& [name, bytes] : {std::pair<std::string_view, std::string_view>{styleSheetName, style},
                                      {siteFontFileName, SiteFont()},
                                      {siteFontLicenceFileName, SiteFontLicence()}}) {
        if (platform::Result<> put = folder.Write(name, bytes); !put) return put;
    }
    IndexAdditions index;
    if (additions.emulator) {
        if (platform::Result<std::uint64_t> copied = CopySiteEmulator(*additions.emulator, folder); !copied) {
            return platform::Fail(std::move(copied).error());
        }
        if (platform::Result<> put = folder.Write(issueBundleName, additions.bundle.bytes); !put) return put;
        platform::Result<> put = folder.Write(
            aboutPageName, AboutPage(platform::Cp437ToUtf8(issue.title), *additions.emulator, additions.bundle));
        if (!put) return put;
        ++summary.pages;
        index.afterList = AboutLink();
    }
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const int number = issue.entries[i].number;
        platform::Result<> put =
            folder.Write(EntryPageName(number), EntryPage(issue, i, EntryAdditionsOf(issue, i, additions, issueFiles)));
        if (!put) return put;
        ++summary.pages;
        index.entryPictures.push_back(additions.frames[i] ? DosScreenThumbnail(number, *additions.frames[i]) : "");
    }
    if (platform::Result<> put = folder.Write(indexPageName, IndexPage(issue, index)); !put) return put;
    ++summary.pages;
    return {};
}

}  // namespace

ExportResult<ExportSummary> ExportIssue(platform::FileSystem& issueFiles, const std::string& outputPath,
                                        const ExportOptions& options) {
    ExportResult<IssueScreens> taken = TakeScreens(issueFiles, options.clock);
    if (!taken) return platform::Unexpected(std::move(taken).error());
    const IssueScreens& issue = *taken;
    ExportResult<Additions> additions = MakeAdditions(issue, issueFiles, options);
    if (!additions) return platform::Unexpected(std::move(additions).error());
    platform::Result<OutputFolder> folder = OutputFolder::Open(outputPath, options.force);
    if (!folder) return Failed(std::move(folder).error());
    ExportSummary summary;

    const std::vector<NamedScreen> screens = AllScreens(issue);
    summary.screens = screens.size();
    platform::Result<std::size_t> pictures = WriteAllPictures(*folder, screens, options);
    if (!pictures) return Failed(std::move(pictures).error());
    platform::Result<std::size_t> dosPictures = WriteDosPictures(*folder, issue, *additions);
    if (!dosPictures) return Failed(std::move(dosPictures).error());
    summary.pictures = *pictures + *dosPictures;
    if (platform::Result<> written = WritePages(*folder, issue, *additions, issueFiles, summary); !written) {
        return Failed(std::move(written).error());
    }
    return summary;
}

}  // namespace exporter
