// Exporting an issue: the tour first, then the output folder, the pictures and the pages.
#include "exporter/export_issue.h"

#include <vector>

#include "exporter/output_folder.h"
#include "exporter/screen_picture.h"
#include "exporter/screen_tour.h"
#include "exporter/site_pages.h"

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

}  // namespace

ExportSummary ExportIssue(platform::FileSystem& issueFiles, const std::string& outputPath, const ExportOptions& options) {
    const IssueScreens issue = TakeScreens(issueFiles, options.clock);
    OutputFolder folder(outputPath, options.force);
    ExportSummary summary;

    const std::vector<NamedScreen> screens = AllScreens(issue);
    for (const NamedScreen& named : screens) {
        summary.pictures += WritePictures(folder, named);
        ++summary.screens;
        if (options.progress) options.progress(summary.screens, screens.size());
    }

    folder.Write(styleSheetName, StyleSheet());
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        folder.Write(EntryPageName(issue.entries[i].number), EntryPage(issue, i));
        ++summary.pages;
    }
    // The index comes last: a site with its index is a whole one.
    folder.Write(indexPageName, IndexPage(issue));
    ++summary.pages;
    return summary;
}

}  // namespace exporter
