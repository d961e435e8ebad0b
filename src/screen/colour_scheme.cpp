// The four screen colours: the keys F2 to F9 that step them.
#include "screen/colour_scheme.h"

#include "screen/info_panel.h"
#include "screen/main_screen.h"
#include "text/key_codes.h"

namespace screen {

namespace {

constexpr std::uint8_t firstColourKey = platform::key::f2;
constexpr std::uint8_t lastColourKey = platform::key::f9;

// Byte arithmetic: 255 steps up to 0 and 0 steps down to 255.
void Step(std::uint8_t& colour, bool up) { colour = static_cast<std::uint8_t>(up ? colour + 1 : colour - 1); }

}  // namespace

bool IsColourKey(std::uint8_t keyCode) { return keyCode >= firstColourKey && keyCode <= lastColourKey; }

void ColourKey(core::Reader& r, std::uint8_t keyCode) {
    if (!IsColourKey(keyCode)) return;
    core::State& s = r.state;
    s.coloursChanged = true;
    // The keys come in pairs, up then down: F2/F3, F4/F5, F6/F7, F8/F9.
    const int pair = (keyCode - firstColourKey) / 2;
    const bool up = (keyCode - firstColourKey) % 2 == 0;
    switch (pair) {
    case 0:
        Step(s.frameColour, up);
        // The frame's blanks cover the values and the clock, so both are drawn again.
        DrawInfoFrame(r, panel::frameRow);
        ShowArticleInfo(r);
        ShowClock(r);
        break;
    case 1:
        Step(s.infoColour, up);
        ShowArticleInfo(r);
        ShowClock(r);
        break;
    case 2:
        Step(s.helpLabelColour, up);
        r.platform.screen.MoveCursor(panel::helpLabel.column, panel::helpLabel.row);
        WriteHelpLabel(r);
        break;
    default:
        Step(s.titleBarColour, up);
        DrawTitleLine(r);
        break;
    }
}

}  // namespace screen
