// The main key loop: the idle wait with the ticking clock, one key per pass, the key table.
#include "control/main_loop.h"

#include "control/exit_dialogue.h"
#include "external/external_items.h"
#include "screen/colour_scheme.h"
#include "screen/help_screen.h"
#include "screen/main_screen.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"

namespace control {

namespace {

// Key codes: an ordinary key's character, or an extended key's scan code. A typed character
// whose code equals one of these scan codes (";" is F1, "K" is Left, ...) acts as that key.
namespace key {
inline constexpr std::uint8_t enter = 0x0D;
inline constexpr std::uint8_t escape = 0x1B;
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pageDown = 0x51;
}  // namespace key

constexpr std::int16_t windowRows = 18;

// Enter: opens the selected entry by its kind. A negative kind number opens nothing.
void OpenSelectedEntry(Reader& r) {
    const std::int16_t kind = r.state.articleKind[static_cast<std::size_t>(r.state.currentArticle)];
    if (kind == Picture) {
        external::ShowPicture(r);
    } else if (kind == MarkedText || kind == PlainText) {
        viewer::OpenTextArticle(r);
    } else if (kind == External) {
        external::RunExternal(r);
    }
}

// Runs the action of the key in keyCode when its guard holds. The codes of the table are all
// different and no action changes keyCode, so at most one action runs. The guards compare the
// signed 16-bit state values.
void Dispatch(Reader& r) {
    State& s = r.state;
    const std::uint8_t code = s.keyCode;
    if (code == key::f1) {
        screen::ShowHelp(r);
    } else if (screen::IsColourKey(code)) {
        screen::ColourKey(r, code);
    } else if (code == key::left) {
        if (s.currentArticle > 1) {
            --s.currentArticle;
            screen::ShowArticleInfo(r);
        }
    } else if (code == key::right) {
        if (s.currentArticle < s.articleCount) {
            ++s.currentArticle;
            screen::ShowArticleInfo(r);
        }
    } else if (code == key::enter) {
        if (s.loadedArticle != s.currentArticle) OpenSelectedEntry(r);
    } else if (code == key::down) {
        if (s.lineCursor < s.lineCount) viewer::ScrollDownOneLine(r);
    } else if (code == key::up) {
        if (s.lineCursor > windowRows) viewer::ScrollUpOneLine(r);
    } else if (code == key::home) {
        if (s.lineCursor > windowRows) viewer::ShowFirstPage(r);
    } else if (code == key::end) {
        if (s.lineCursor < s.lineCount) {
            viewer::SeekLastPage(r);
            viewer::ShowPage(r);
        }
    } else if (code == key::pageDown) {
        if (s.lineCursor < s.lineCount) {
            if (s.lineCount - s.lineCursor > windowRows) {
                viewer::ShowPage(r);
            } else {
                viewer::SeekLastPage(r);
                viewer::ShowPage(r);
            }
        }
    } else if (code == key::pageUp) {
        if (s.lineCursor != windowRows) {
            if (s.lineCursor > 2 * windowRows) {
                viewer::ShowPreviousPage(r);
            } else {
                viewer::ShowFirstPage(r);
            }
        }
    } else if (code == key::escape) {
        s.running = false;
    }
}

}  // namespace

void IdleWait(Reader& r) {
    State& s = r.state;
    for (;;) {
        const platform::TimeOfDay now = r.platform.GetTimeOfDay();
        s.clockHour = now.hour;
        s.clockMinute = now.minute;
        s.clockSecond = now.second;
        s.clockHundredths = now.hundredths;
        // The clock is tested before the keyboard, so a second that began while the last key's
        // action ran is shown before the next key is taken.
        if (s.clockSecond != s.shownSecond) screen::ShowClock(r);
        if (r.platform.KeyWaiting()) return;
        // Sleeps until a key comes or the next second begins: the wait never spins.
        r.platform.WaitForKeyOrNextSecond(now);
    }
}

void MainLoop(Reader& r) {
    State& s = r.state;
    for (;;) {
        IdleWait(r);
        s.keyCode = r.platform.ReadKey();
        Dispatch(r);
        if (s.running) continue;
        ExitDialogue(r);
        if (!s.running) return;
    }
}

}  // namespace control
