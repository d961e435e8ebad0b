// The reader's start: default state, catalogue, saved colours, main screen, the first entry.
#include "control/start_up.h"

#include "catalogue/catalogue_readers.h"
#include "control/main_loop.h"
#include "control/open_entry.h"
#include "core/fatal_error.h"
#include "issue/article_file.h"
#include "issue/colour_file.h"
#include "issue/file_names.h"
#include "screen/colour_scheme.h"
#include "screen/main_screen.h"
#include "viewer/text_store.h"

namespace control {

void StartUp(core::Reader& r) {
    core::State& s = r.state;
    r.platform.SetBreakCheck(false);
    s.frameColour = 1;
    s.helpLabelColour = 12;
    s.infoColour = 14;
    s.titleBarColour = 79;
    s.coloursChanged = false;
    core::HideCursor(r);
    catalogue::CheckFiles(r);
    catalogue::LoadCatalogue(r);
    if (catalogue::FileExists(r, issue::colourFileName)) issue::LoadColours(r);
    issue::ClearTextLines(r);
    screen::DrawMainScreen(r);
    screen::ShowArticleInfo(r);
    viewer::ClearLineBuffer(r);
    s.currentArticle = 1;
    s.textColour = 15;
    // Entry 1 is opened before the first key, so a first entry that is a picture or a program
    // runs at once.
    OpenEntry(r);
    MainLoop(r);
}

}  // namespace control
