// The terminal presenter writes only what changed: after any run of partial updates the
// terminal must show exactly what one full redraw of the same cells shows. Random runs of the
// changes the reader makes, each shown twice on a terminal decoded by libvterm: step by step, and
// once at the end on a fresh terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_checks.h"
#include "harness.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;
using e2e::TempDirectory;

constexpr int steps = 80;
constexpr unsigned seeds[] = {1, 2, 3, 5, 8, 13, 21, 34};

// The probe's run of `seed`, shown the way `how` says, left on the screen.
struct Shown {
    explicit Shown(const std::string& term, unsigned seed, const char* how)
        : done(dir.path / "done"), session(Options(term, seed, how)) {}

    SessionOptions Options(const std::string& term, unsigned seed, const char* how) const {
        SessionOptions options;
        options.program = PLATFORM_PROBE_PATH;
        options.arguments = {"repaint", std::to_string(seed), std::to_string(steps), how, done.string()};
        options.term = term;
        options.removeEnvironment = {"NO_COLOR", "COLORTERM", "LUMORA_PALETTE"};
        return options;
    }

    // Waits until the probe has written its last screen and the terminal has taken it all.
    bool Ready() {
        return session.WaitFor([&] { return std::filesystem::exists(done); }) && session.Settle();
    }
    // Whether the probe's cell screen shows its cursor; where it does not, a terminal that cannot
    // hide the cursor shows it wherever the last write left it.
    bool CursorWanted() const { return e2e::ReadFile(done) == "1"; }

    TempDirectory dir;
    std::filesystem::path done;
    PtySession session;
};

// Every difference to be seen between two decoded screens, one line each: a blank's foreground
// and boldness do not show, except on the cursor's cell where the cursor is to be seen, which
// some terminals draw in its foreground. The cursor's place counts where it is to be seen.
std::string Differences(const PtySession& a, const PtySession& b, bool cursorWanted) {
    std::string differences;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const e2e::ScreenCell x = a.Cell(column, row);
            const e2e::ScreenCell y = b.Cell(column, row);
            auto cursorOn = [&](const PtySession& s) {
                return cursorWanted && s.CursorVisible() && s.CursorColumn() == column && s.CursorRow() == row;
            };
            const bool foregroundSeen = !e2e::ShowsNoForeground(x) || !e2e::ShowsNoForeground(y) || cursorOn(a) ||
                                        cursorOn(b);
            const bool foregroundsAlike =
                x.foreground == y.foreground && x.foregroundRgb == y.foregroundRgb && x.bold == y.bold;
            if (x.glyph == y.glyph && (foregroundsAlike || !foregroundSeen) && x.background == y.background &&
                x.backgroundRgb == y.backgroundRgb && x.blink == y.blink && x.reverse == y.reverse &&
                x.underline == y.underline) {
                continue;
            }
            differences += "(" + std::to_string(column) + ", " + std::to_string(row) + "): \"" + x.glyph + "\" " +
                           std::to_string(x.foreground) + "/" + std::to_string(x.background) + (x.bold ? " bold" : "") +
                           " against \"" + y.glyph + "\" " + std::to_string(y.foreground) + "/" +
                           std::to_string(y.background) + (y.bold ? " bold" : "") + "\n";
        }
    }
    if (a.CursorVisible() != b.CursorVisible()) differences += "cursor shown in one only\n";
    if (cursorWanted && a.CursorVisible() && b.CursorVisible() &&
        (a.CursorColumn() != b.CursorColumn() || a.CursorRow() != b.CursorRow())) {
        differences += "cursor at another place\n";
    }
    return differences;
}

class RepaintOn : public testing::TestWithParam<const char*> {};

TEST_P(RepaintOn, PartialUpdatesShowWhatAFullRedrawShows) {
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Shown partial(GetParam(), seed, "partial");
        Shown full(GetParam(), seed, "full");
        ASSERT_TRUE(partial.Ready()) << partial.session.Dump();
        ASSERT_TRUE(full.Ready()) << full.session.Dump();
        ASSERT_EQ(partial.CursorWanted(), full.CursorWanted());
        const std::string differences = Differences(partial.session, full.session, full.CursorWanted());
        EXPECT_EQ(differences, "") << "step by step:\n"
                                   << partial.session.Dump() << "\nat once:\n"
                                   << full.session.Dump();
        partial.session.Type("q");
        full.session.Type("q");
        e2e::ExpectExit(partial.session, 0);
        e2e::ExpectExit(full.session, 0);
    }
}

// Direct colour, 16 colours, 8 colours with bold, 8 colours with 64 pairs, and no colours at all.
INSTANTIATE_TEST_SUITE_P(Terminals, RepaintOn,
                         testing::Values("xterm-direct", "xterm-256color", "xterm", "linux", "vt100"));

}  // namespace
