// The fatal error screens, the run-error screen and the cursor shapes.
#include "core/fatal_error.h"

#include <string_view>

#include "text/cp437.h"

namespace core {

using platform::operator""_cp437;

namespace {

// Only the first `count` entries of `lines` are printed; a one-line message leaves the second view
// empty.
struct Message {
    std::string_view lines[2];
    int count;
};

Message MessageOf(FatalError which) {
    switch (which) {
    case FatalError::BadAuthorNumber:
        return {{"Ett fel har uppstått i samband med författar-deklarationerna i LUMORA.CFG."_cp437}, 1};
    case FatalError::TooManyAuthors:
        return {{"För många författare är angivna, programmet ger bara stöd för 20 stycken!"_cp437}, 1};
    case FatalError::CatalogueUnreadable:
        return {{"Ett allvarligt fel har uppstått! Antingen kan inte filen LUMORA.CFG hittas"_cp437,
                 "alls eller så är det ett syntax fel i den!"_cp437},
                2};
    case FatalError::BadKind: return {{"En felaktig typ är definerad i LUMORA.CFG."_cp437}, 1};
    case FatalError::FilesMissing: return {{"Alla filer som behövs existerar inte!"_cp437}, 1};
    case FatalError::LoadingScreenMissing: return {{"Hittar inte LOADING.NOW!"_cp437}, 1};
    }
    // Reached only by a value outside the enumerators; the count of 0 makes ShowFatalError print
    // just its closing empty line.
    return {{}, 0};
}

}  // namespace

void ShowFatalError(Reader& r, FatalError which) {
    auto& screen = r.platform.screen;
    // Set before ClearWindow, which clears in the attribute in force.
    screen.currentAttribute = 7;
    screen.ClearWindow();
    const Message message = MessageOf(which);
    for (int i = 0; i < message.count; ++i) {
        screen.WriteText(message.lines[i]);
        screen.NewLine();
    }
    screen.NewLine();
    // StartUp hid the cursor and StopProgram does not return, so the shape must be restored before
    // it.
    ShowCursor(r);
    r.platform.StopProgram();
}

void ShowRunError(Reader& r) {
    auto& screen = r.platform.screen;
    screen.currentAttribute = 14;
    screen.ClearWindow();
    screen.WriteText("Ett fel har uppstått!"_cp437);
    screen.NewLine();
    // Code 8 adds the line about too little memory; any other code gets the general text alone.
    if (r.platform.lastRunError == 8) {
        screen.WriteText("Felet har uppstått på grund av för lite minne!"_cp437);
        screen.NewLine();
    }
    screen.NewLine();
    screen.WriteText("Tryck på någon tangent för att återgå."_cp437);
    screen.NewLine();
    // The key is used up and its value dropped. Unlike ShowFatalError, this returns to the caller
    // and leaves the cursor shape as it was.
    r.platform.ReadKey();
}

// A start line below the end line leaves no visible cursor.
void HideCursor(Reader& r) { r.platform.SetCursorShape(1, 0); }

void ShowCursor(Reader& r) { r.platform.SetCursorShape(7, 8); }

}  // namespace core
