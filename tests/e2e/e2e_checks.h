// Checks the end-to-end tests share: the terminal given back, how a program ended, text on the
// screen, and how a terminal shows a PC attribute.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "display/attribute_look.h"

namespace e2e {

// After any end the terminal is as the shell left it: the line discipline as at the start, the
// cursor visible, the normal screen, and the cursor keys and the keypad in their normal forms.
inline void ExpectTerminalRestored(const PtySession& s) {
    const TerminalModes now = s.Modes();
    const TerminalModes& before = s.InitialModes();
    EXPECT_TRUE(now.Cooked()) << "icanon " << now.canonical << " echo " << now.echo << " isig " << now.signals;
    EXPECT_EQ(now.raw.c_lflag, before.raw.c_lflag) << "local modes differ from the start";
    EXPECT_EQ(now.raw.c_iflag, before.raw.c_iflag) << "input modes differ from the start";
    EXPECT_EQ(now.raw.c_oflag, before.raw.c_oflag) << "output modes differ from the start";
    EXPECT_TRUE(s.CursorVisible()) << s.Dump();
    EXPECT_FALSE(s.AlternateScreen()) << s.Dump();
    EXPECT_FALSE(s.ApplicationCursorKeys()) << "application cursor keys left on";
    EXPECT_FALSE(s.ApplicationKeypad()) << "keypad transmit mode left on";
}

// Waits for the program to end; it must have exited with `code`.
inline void ExpectExit(PtySession& s, int code, milliseconds timeout = milliseconds{10000}) {
    auto status = s.WaitForExit(timeout);
    ASSERT_TRUE(status) << "still running\n" << s.Dump();
    EXPECT_TRUE(status->ExitedWith(code)) << Describe(*status) << "\n" << s.Dump();
}

// The rows (1-based) on which `text` (UTF-8) stands, top to bottom.
inline std::vector<int> RowsShowing(const PtySession& s, std::string_view text) {
    std::vector<int> rows;
    for (int row = 1; row <= s.Rows(); ++row) {
        if (s.RowText(row).find(text) != std::string::npos) rows.push_back(row);
    }
    return rows;
}

// Whether `text` (UTF-8) stands on some row of the screen.
inline bool ScreenShows(const PtySession& s, std::string_view text) { return !RowsShowing(s, text).empty(); }

// ---- The environment that decides a terminal's colours, beside TERM.

struct ColourSetting {
    const char* colorTerm = nullptr;  // COLORTERM, when set
    const char* palette = nullptr;    // LUMORA_PALETTE, when set
    // The richer description the colours come through (from ncurses-term), when one is used.
    const char* needs = nullptr;
};

// Sets COLORTERM and LUMORA_PALETTE in `options` as `setting` has them, removing those it leaves
// unset, so that nothing of the test's own environment decides the colours.
inline void ApplyColourSetting(SessionOptions& options, const ColourSetting& setting) {
    auto set = [&](const char* name, const char* value) {
        std::erase(options.removeEnvironment, std::string(name));
        if (value) {
            options.environment[name] = value;
        } else {
            options.removeEnvironment.emplace_back(name);
        }
    };
    set("COLORTERM", setting.colorTerm);
    set("LUMORA_PALETTE", setting.palette);
}

// " COLORTERM=x LUMORA_PALETTE=y" for what is set.
inline std::string Describe(const ColourSetting& setting) {
    std::string text;
    if (setting.colorTerm) text += std::string(" COLORTERM=") + setting.colorTerm;
    if (setting.palette) text += std::string(" LUMORA_PALETTE=") + setting.palette;
    return text;
}

// Why the colours of `setting` cannot be shown here, or empty.
inline std::string MissingDescription(const ColourSetting& setting) {
    if (!setting.needs || HasTerminalDescription(setting.needs)) return {};
    return std::string("no terminal description ") + setting.needs + " (install ncurses-term)";
}

// ---- How a terminal shows a PC attribute.

// How a terminal shows the PC colours: as their VGA values in direct colour, as their nearest
// entries of the 256-colour palette, as the terminal's own sixteen colours, as its eight
// colours (the bright foregrounds in bold), or not at all (a monochrome display).
enum class Colours { Exact, Nearest256, Many, Eight, None };

// PC colour number to the ANSI one: blue and red, cyan and brown swap.
inline constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What is wrong with how `cell` shows `glyph` (UTF-8) in PC attribute `attribute` on a terminal
// of `colours`, or nothing. `canBlink`: whether the terminal's description can blink at all;
// where it cannot, blinking text is shown steady. A blank that is neither underlined nor
// reversed shows nothing of its foreground, so its foreground colour and boldness may be any,
// except on the visible cursor's cell (`cursorHere`), which some terminals draw in its
// foreground.
//
// Monochrome: black on black (intense or blinking too) invisible, black on light grey reversed,
// blue on black underlined, bit 3 intense, bit 7 blinking, the rest normal.
inline std::string CellProblem(Colours colours, bool canBlink, std::string_view glyph, std::uint8_t attribute,
                               const ScreenCell& cell, bool cursorHere = false) {
    std::ostringstream why;
    auto expect = [&](const char* what, auto shown, auto wanted) {
        if (shown != wanted) why << " " << what << " " << shown << " (want " << wanted << ")";
    };
    const std::string wantedGlyph(glyph);
    // Checked only where it can be seen.
    const bool foregroundSeen = cursorHere || !ShowsNoForeground(cell) || (wantedGlyph != " " && wantedGlyph != "\u00A0");
    auto expectSeen = [&](const char* what, auto shown, auto wanted) {
        if (foregroundSeen) expect(what, shown, wanted);
    };
    const bool blink = canBlink && (attribute & 0x80) != 0;
    const bool bright = (attribute & 0x08) != 0;
    const int fg = attribute & 7;
    const int bg = (attribute >> 4) & 7;
    switch (colours) {
        case Colours::Exact:
        case Colours::Nearest256: {
            const bool exact = colours == Colours::Exact;
            const platform::Palette palette =
                platform::PaletteOf(exact ? platform::ColourMode::exact : platform::ColourMode::nearest256);
            const int wantedFg = palette.colour[static_cast<std::size_t>(attribute & 0x0F)];
            const int wantedBg = palette.colour[static_cast<std::size_t>(bg)];
            expect("glyph", cell.glyph, wantedGlyph);
            if (exact) {
                expectSeen("fg rgb", static_cast<int>(cell.foregroundRgb), wantedFg);
                expect("bg rgb", static_cast<int>(cell.backgroundRgb), wantedBg);
            } else {
                expectSeen("fg", cell.foreground, wantedFg);
                expect("bg", cell.background, wantedBg);
            }
            expectSeen("bold", cell.bold, false);
            expect("blink", cell.blink, blink);
            expect("reverse", cell.reverse, false);
            expect("underline", cell.underline, false);
            break;
        }
        case Colours::Many:
        case Colours::Eight: {
            // With eight colours the bright foregrounds are the normal ones in bold.
            const bool eight = colours == Colours::Eight;
            expect("glyph", cell.glyph, wantedGlyph);
            expectSeen("fg", cell.foreground, ansiOfPc[fg] + (bright && !eight ? 8 : 0));
            expect("bg", cell.background, ansiOfPc[bg]);
            expectSeen("bold", cell.bold, bright && eight);
            expect("blink", cell.blink, blink);
            expect("reverse", cell.reverse, false);
            expect("underline", cell.underline, false);
            break;
        }
        case Colours::None:
            expect("fg", cell.foreground, defaultColour);
            expect("bg", cell.background, defaultColour);
            if ((attribute & 0x77) == 0x00) {
                expect("glyph", cell.glyph, std::string(" "));
                expect("reverse", cell.reverse, false);
                expect("underline", cell.underline, false);
            } else {
                expect("glyph", cell.glyph, wantedGlyph);
                expectSeen("bold", cell.bold, bright);
                expect("blink", cell.blink, blink);
                expect("reverse", cell.reverse, (attribute & 0x77) == 0x70);
                expect("underline", cell.underline, (attribute & 0x77) == 0x01);
            }
            break;
    }
    return why.str();
}

}  // namespace e2e
