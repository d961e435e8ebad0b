// The text store: opening an article and showing the loading screen.
#include "viewer/text_store.h"

#include <cstddef>
#include <string>

#include "catalogue/catalogue_readers.h"
#include "issue/article_file.h"
#include "issue/file_names.h"
#include "viewer/colour_markup.h"
#include "viewer/paging.h"
#include "viewer/text_window.h"

namespace viewer {

namespace {

constexpr int loadingScreenRows = 24;

}  // namespace

void ClearLineBuffer(core::Reader& r) { r.state.lineBuffer.assign(core::textLineLength, ' '); }

void OpenTextArticle(core::Reader& r) {
    r.state.textColour = 15;
    r.state.lineCursor = 0;
    catalogue::FindArticleFile(r);
    issue::ClearTextLines(r);
    issue::LoadTextFile(r);
    ShowPage(r);
}

void ShowLoadingScreen(core::Reader& r) {
    auto& screen = r.platform.screen;
    ClearLineBuffer(r);
    issue::ClearTextLines(r);
    r.state.lineCursor = 0;
    r.state.articleFileName = std::string(issue::loadingScreenFileName);
    issue::LoadTextFile(r);
    UseWindow(screen, wholeScreen);
    screen.MoveCursor(1, 25);
    screen.currentAttribute = 15;
    // Each line is written on the bottom row and the NewLine after it scrolls the whole screen
    // up, so the text rises from below. Codes always apply here and carry across line ends.
    for (int i = 0; i < loadingScreenRows; ++i) {
        ++r.state.lineCursor;
        RenderLine(r, r.state.lineCursor, true);
        screen.NewLine();
    }
}

}  // namespace viewer
