// The main key loop: one key per pass after the idle wait, and the key table.
#include "control/main_loop.h"

#include "control/exit_dialogue.h"
#include "control/idle_wait.h"
#include "control/open_entry.h"
#include "screen/colour_scheme.h"
#include "screen/help_screen.h"
#include "screen/main_screen.h"
#include "text/key_codes.h"
#include "viewer/paging.h"
#include "viewer/text_window.h"

namespace control {

namespace {

namespace key = platform::key;

constexpr std::int16_t windowRows = viewer::textWindowRows;

// Runs the action of the key in keyCode when its guard holds. The codes of the table are all
// different and no action changes keyCode, so at most one action runs. The guards compare the
// signed 16-bit state values.
void Dispatch(core::Reader& r) {
    core::State& s = r.state;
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
        if (s.loadedArticle != s.currentArticle) OpenEntry(r);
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

void MainLoop(core::Reader& r) {
    core::State& s = r.state;
    for (;;) {
        IdleWait(r);
        s.keyCode = r.platform.ReadKey();
        Dispatch(r);
        if (!s.running) ExitDialogue(r);
    }
}

}  // namespace control
