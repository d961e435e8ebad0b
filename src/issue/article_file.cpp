// Reading an article text or the loading screen into the text store, line by line.
#include "issue/article_file.h"

#include <cstddef>

#include "files/text_file.h"
#include "issue/art_file.h"
#include "issue/text_reading.h"

namespace issue {

namespace {

constexpr std::size_t clearedLineLength = 78;

}  // namespace

void ClearTextLines(core::Reader& r) {
    for (int i = 1; i <= core::maxTextLines; ++i) {
        r.state.textLines[static_cast<std::size_t>(i)].assign(clearedLineLength, ' ');
    }
    r.state.textIsArt = false;
    r.platform.screen.brightBackgrounds = false;
}

void LoadTextFile(core::Reader& r) {
    // ANSI art is drawn into rows of cells; every other file is read as text lines.
    const auto sauce = ReadFileSauce(r);
    if (IsArtFile(r.state.articleFileName, sauce)) {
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
            ReadField(file, core::textLineLength, core::TextField::TextLine, r.observer);
    } while (!file.AtEnd() && s.lineCursor < core::maxTextLines);
    if (r.observer != nullptr && !file.AtEnd()) r.observer->RestUnread(file.Name(), file.Offset());
    s.lineCount = s.lineCursor;
    s.lineCursor = 0;
    file.Close();
}

}  // namespace issue
