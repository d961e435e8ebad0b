// The text store: clearing it, reading a text file into it, opening an article, the loading screen.
#include "viewer/text_store.h"

#include <cstddef>
#include <string>

#include "catalogue/catalogue_readers.h"
#include "catalogue/text_reading.h"
#include "viewer/art_file.h"
#include "viewer/colour_markup.h"
#include "viewer/paging.h"
#include "viewer/text_window.h"

namespace viewer {

namespace {

constexpr std::size_t clearedLineLength = 78;
constexpr int loadingScreenRows = 24;

}  // namespace

void ClearTextLines(core::Reader& r) {
    for (int i = 1; i <= core::maxTextLines; ++i) {
        r.state.textLines[static_cast<std::size_t>(i)].assign(clearedLineLength, ' ');
    }
    r.state.textIsArt = false;
    r.platform.screen.brightBackgrounds = false;
}

void ClearLineBuffer(core::Reader& r) { r.state.lineBuffer.assign(core::textLineLength, ' '); }

void LoadTextFile(core::Reader& r) {
    // ANSI art is drawn into rows of cells; every other file is read as text lines.
    const auto sauce = ReadFileSauce(r);
    if (IsArtFile(r, sauce)) {
        LoadArtFile(r, sauce);
        return;
    }
    auto& file = r.platform.dataFile;
    auto& s = r.state;
    s.textIsArt = false;
    r.platform.screen.brightBackgrounds = false;
    file.OpenRead(s.articleFileName);
    s.lineCount = 0;
    s.lineCursor = 0;
    // The end test follows each line: an empty file still gives one (empty) line, and a line end
    // just before the end of the file adds none.
    do {
        ++s.lineCursor;
        s.textLines[static_cast<std::size_t>(s.lineCursor)] =
            catalogue::ReadField(file, core::textLineLength, core::TextField::TextLine, r.observer);
    } while (!file.AtEnd() && s.lineCursor < core::maxTextLines);
    if (r.observer != nullptr && !file.AtEnd()) r.observer->RestUnread(file.Name(), file.Offset());
    s.lineCount = s.lineCursor;
    s.lineCursor = 0;
    file.Close();
}

void OpenTextArticle(core::Reader& r) {
    r.state.textColour = 15;
    r.state.lineCursor = 0;
    catalogue::FindArticleFile(r);
    ClearTextLines(r);
    LoadTextFile(r);
    ShowPage(r);
}

void ShowLoadingScreen(core::Reader& r) {
    auto& screen = r.platform.screen;
    ClearLineBuffer(r);
    ClearTextLines(r);
    r.state.lineCursor = 0;
    r.state.articleFileName = std::string(catalogue::loadingScreenFileName);
    LoadTextFile(r);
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
