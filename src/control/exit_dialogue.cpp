// The exit dialogue: the prompt on row 25, the question whether to save changed colours, and
// the version banner that ends the reader.
#include "control/exit_dialogue.h"

#include "control/idle_wait.h"
#include "core/fatal_error.h"
#include "core/version.h"
#include "issue/colour_file.h"
#include "screen/colour_scheme.h"
#include "text/cp437.h"
#include "text/key_codes.h"

namespace control {

using platform::operator""_cp437;

namespace {

// Asks whether to save the changed colours; a key other than Enter declines.
bool UserWantsToSave(core::Reader& r) {
    auto& cells = r.platform.screen;
    cells.ClearWindow();
    cells.currentAttribute = 14;
    cells.MoveCursor(1, 2);
    cells.WriteText("Du har ändrat färginställningarna. Vill du spara dem i filen LUMORA.CLR?"_cp437);
    cells.NewLine();
    cells.WriteText("Tryck på ENTER för att spara inställningarna eller på någon annan tangent för"_cp437);
    cells.NewLine();
    cells.WriteText("att skippa. Vill du spara inställningarna så se till att eventuell diskett inte"_cp437);
    cells.NewLine();
    cells.WriteText("är skrivskyddad."_cp437);
    cells.NewLine();
    // The main screen is gone, so this wait runs without the clock.
    return r.platform.ReadKey() == platform::key::enter;
}

void ShowSaveFailure(core::Reader& r) {
    auto& cells = r.platform.screen;
    cells.ClearWindow();
    cells.MoveCursor(1, 2);
    cells.WriteText("Ett fel uppstod när inställningarna skulle sparas."_cp437);
    cells.NewLine();
    cells.NewLine();
    cells.WriteText("Tryck på någon tangent."_cp437);
    cells.NewLine();
    r.platform.ReadKey();
}

// The version banner, the normal cursor, and the end with exit code 0. The screen is cleared
// in the attribute in force, as the path that led here left it.
[[noreturn]] void ShowBannerAndStop(core::Reader& r) {
    auto& cells = r.platform.screen;
    cells.ClearWindow();
    cells.currentAttribute = 12;
    cells.WriteText("Lumora - Version "_cp437);
    cells.WriteText(core::version);
    cells.WriteChar('.');
    cells.NewLine();
    cells.WriteText("Fri programvara, skriven för Lumora-projektet."_cp437);
    cells.NewLine();
    cells.NewLine();
    cells.currentAttribute = 7;
    core::ShowCursor(r);
    r.platform.StopProgram();
}

}  // namespace

void ExitDialogue(core::Reader& r) {
    core::State& s = r.state;
    auto& cells = r.platform.screen;
    cells.currentAttribute = 15;
    cells.MoveCursor(2, 25);
    cells.WriteText("Tryck på ESC för att avsluta eller någon annan tangent för att fortsätta."_cp437);
    IdleWait(r);
    // The answer is used up here; it never reaches the main loop.
    if (r.platform.ReadKey() != platform::key::escape) {
        s.running = true;
        cells.MoveCursor(1, 25);
        // In the attribute then current: 15, or the text colour when the clock ticked meanwhile.
        cells.ClearToLineEnd();
        return;
    }
    if (s.coloursChanged) {
        // Declining saves nothing but still ends through the banner, so the terminal is never
        // left with the cursor hidden.
        if (UserWantsToSave(r) && !issue::SaveColours(r)) ShowSaveFailure(r);
    }
    ShowBannerAndStop(r);
}

}  // namespace control
