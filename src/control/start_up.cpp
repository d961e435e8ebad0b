// The reader's start: default state, catalogue, saved colours, main screen, the first entry.
#include "control/start_up.h"

#include "catalogue/catalogue_readers.h"
#include "core/fatal_error.h"
#include "control/main_loop.h"
#include "external/external_items.h"
#include "screen/colour_scheme.h"
#include "screen/main_screen.h"
#include "viewer/text_store.h"

namespace control {

namespace {

// Entry 1 is opened before the first key, so a first entry that is a picture or a program runs
// at once. A negative kind number opens nothing.
void OpenFirstEntry(core::Reader& r) {
    switch (r.state.articleKind[1]) {
    case core::MarkedText:
    case core::PlainText: viewer::OpenTextArticle(r); break;
    case core::External: external::RunExternal(r); break;
    case core::Picture: external::ShowPicture(r); break;
    default: break;
    }
}

}  // namespace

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
    if (catalogue::FileExists(r, screen::colourFileName)) screen::LoadColours(r);
    viewer::ClearTextLines(r);
    screen::DrawMainScreen(r);
    screen::ShowArticleInfo(r);
    viewer::ClearLineBuffer(r);
    s.currentArticle = 1;
    s.textColour = 15;
    OpenFirstEntry(r);
    MainLoop(r);
    // The exit dialogue ended without stopping the reader itself.
    r.platform.StopProgram();
}

}  // namespace control
