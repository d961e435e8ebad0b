// The main key loop: one key per pass after the idle wait, and the key table.
#include "control/main_loop.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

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

// The actions of the keys. Each runs only when its guard holds; the guards compare the signed
// 16-bit state values.
void Help(core::Reader& r) { screen::ShowHelp(r); }

void Colour(core::Reader& r) { screen::ColourKey(r, r.state.keyCode); }

void PreviousEntry(core::Reader& r) {
    core::State& s = r.state;
    if (s.currentArticle > 1) {
        --s.currentArticle;
        screen::ShowArticleInfo(r);
    }
}

void NextEntry(core::Reader& r) {
    core::State& s = r.state;
    if (s.currentArticle < s.articleCount) {
        ++s.currentArticle;
        screen::ShowArticleInfo(r);
    }
}

void Open(core::Reader& r) {
    if (r.state.loadedArticle != r.state.currentArticle) OpenEntry(r);
}

void LineDown(core::Reader& r) {
    if (r.state.lineCursor < r.state.lineCount) viewer::ScrollDownOneLine(r);
}

void LineUp(core::Reader& r) {
    if (r.state.lineCursor > windowRows) viewer::ScrollUpOneLine(r);
}

void FirstPage(core::Reader& r) {
    if (r.state.lineCursor > windowRows) viewer::ShowFirstPage(r);
}

void LastPage(core::Reader& r) {
    if (r.state.lineCursor < r.state.lineCount) {
        viewer::SeekLastPage(r);
        viewer::ShowPage(r);
    }
}

void PageDown(core::Reader& r) {
    const core::State& s = r.state;
    if (s.lineCursor < s.lineCount) {
        if (s.lineCount - s.lineCursor > windowRows) {
            viewer::ShowPage(r);
        } else {
            viewer::SeekLastPage(r);
            viewer::ShowPage(r);
        }
    }
}

void PageUp(core::Reader& r) {
    const core::State& s = r.state;
    if (s.lineCursor != windowRows) {
        if (s.lineCursor > 2 * windowRows) {
            viewer::ShowPreviousPage(r);
        } else {
            viewer::ShowFirstPage(r);
        }
    }
}

void Leave(core::Reader& r) { r.state.running = false; }

struct KeyBinding {
    std::uint8_t code;
    void (*action)(core::Reader&);
};

// Key -> action: a new binding is one row. A code that is in no row does nothing.
constexpr KeyBinding keyTable[] = {
    {key::f1, Help},           {key::f2, Colour},          {key::f3, Colour},       {key::f4, Colour},
    {key::f5, Colour},         {key::f6, Colour},          {key::f7, Colour},       {key::f8, Colour},
    {key::f9, Colour},         {key::left, PreviousEntry}, {key::right, NextEntry}, {key::enter, Open},
    {key::down, LineDown},     {key::up, LineUp},          {key::home, FirstPage},  {key::end, LastPage},
    {key::pageDown, PageDown}, {key::pageUp, PageUp},      {key::escape, Leave},
};

// No code is bound twice, so one key runs at most one action.
constexpr bool EachCodeOnce() {
    for (std::size_t i = 0; i < std::size(keyTable); ++i) {
        for (std::size_t k = i + 1; k < std::size(keyTable); ++k) {
            if (keyTable[i].code == keyTable[k].code) return false;
        }
    }
    return true;
}
static_assert(EachCodeOnce());

// Runs the action of the key in keyCode. No action changes keyCode.
void Dispatch(core::Reader& r) {
    for (const KeyBinding& binding : keyTable) {
        if (binding.code == r.state.keyCode) {
            binding.action(r);
            return;
        }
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
