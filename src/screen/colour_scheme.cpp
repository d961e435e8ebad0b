// The four screen colours: the keys F2 to F9 that step them, and the settings file LUMORA.CLR.
#include "screen/colour_scheme.h"

#include <string>

#include "catalogue/text_reading.h"
#include "files/text_file.h"
#include "screen/info_panel.h"
#include "screen/main_screen.h"
#include "text/key_codes.h"

namespace screen {

namespace {

constexpr std::uint8_t firstColourKey = platform::key::f2;
constexpr std::uint8_t lastColourKey = platform::key::f9;

// Byte arithmetic: 255 steps up to 0 and 0 steps down to 255.
void Step(std::uint8_t& colour, bool up) { colour = static_cast<std::uint8_t>(up ? colour + 1 : colour - 1); }

std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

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

void LoadColours(core::Reader& r) {
    platform::TextFile& file = r.platform.dataFile;
    core::State& s = r.state;
    file.OpenRead(colourFileName);
    s.frameColour = LowByte(catalogue::ReadNumber(file, r.observer));
    s.infoColour = LowByte(catalogue::ReadNumber(file, r.observer));
    s.helpLabelColour = LowByte(catalogue::ReadNumber(file, r.observer));
    s.titleBarColour = LowByte(catalogue::ReadNumber(file, r.observer));
    file.Close();
}

bool SaveColours(core::Reader& r) {
    const core::State& s = r.state;
    std::string text;
    for (const std::uint8_t colour : {s.frameColour, s.infoColour, s.helpLabelColour, s.titleBarColour}) {
        text += std::to_string(colour);
        text += "\r\n";
    }
    // Written beside the old file and renamed over it once complete, so a failure anywhere
    // leaves the old settings whole.
    return platform::ReplaceFileContents(r.platform.Files(), std::string(colourFileName), text);
}

}  // namespace screen
