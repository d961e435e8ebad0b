// The screen writer's moves of the whole screen: a block of rows scrolled by one, and a clear
// where nothing shown is known or where the terminal shows one blank look that the wanted screen
// does not.
#include "display/screen_writer.h"

#include <algorithm>

namespace platform {

namespace {

// A scroll costs a region, a move and the region's end: it pays once it saves writing this many
// rows.
constexpr int rowsAScrollMustSave = 2;
// A clear of a blank terminal in another background pays once it saves writing this many blanks.
constexpr int blanksAClearMustSave = 80;

}  // namespace

void ScreenWriter::Scroll(const std::vector<Row>& wanted, std::string& out) {
    if (!strings_.region || rows_ < CellScreen::rows) return;
    const int rows = CellScreen::rows;
    struct Candidate {
        int top = 0, bottom = 0;  // the region, both inclusive
        bool up = true;           // the rows move up: a new row comes in at the bottom
        int saved = 0;
    } best;
    for (const bool up : {true, false}) {
        if ((up ? strings_.scrollForward : strings_.scrollReverse).empty()) continue;
        // Rows r (up) or r + 1 (down) of the wanted screen that are shown one row further on.
        int start = -1;
        int saved = 0;
        for (int r = 0; r <= rows - 1; ++r) {
            const auto here = static_cast<std::size_t>(r);
            const bool moved = r < rows - 1 && (up ? RowsAlike(wanted[here], shown_[here + 1])
                                                   : RowsAlike(wanted[here + 1], shown_[here]));
            if (moved) {
                if (start < 0) {
                    start = r;
                    saved = 0;
                }
                const std::size_t target = static_cast<std::size_t>(up ? r : r + 1);
                if (!RowsAlike(wanted[target], shown_[target])) ++saved;
                continue;
            }
            if (start >= 0 && saved > best.saved) best = {start, r, up, saved};
            start = -1;
        }
    }
    if (best.saved < rowsAScrollMustSave) return;

    // The row that comes in is blanked by the terminal in the pen's background where it erases
    // so: in the pen of the row's blank end, or else in the defaults.
    const std::size_t incoming = static_cast<std::size_t>(best.up ? best.bottom : best.top);
    const Cell& end = wanted[incoming][CellScreen::columns - 1];
    if (strings_.backColourErase && CanEraseTo(end)) {
        UsePen(PenFor(end), out);
    } else {
        out += Plain();
    }
    const Pen fill = strings_.backColourErase ? pen_ : Pen{};
    const std::string region = strings_.region(best.top, best.bottom);
    if (region.empty()) return;
    out += region;
    // Setting a region may move the cursor anywhere.
    cursorRow_ = cursorColumn_ = -1;
    Go(best.up ? best.bottom : best.top, 0, out);
    out += best.up ? strings_.scrollForward : strings_.scrollReverse;
    if (best.up) {
        std::rotate(shown_.begin() + best.top, shown_.begin() + best.top + 1, shown_.begin() + best.bottom + 1);
    } else {
        std::rotate(shown_.begin() + best.top, shown_.begin() + best.bottom, shown_.begin() + best.bottom + 1);
    }
    shown_[incoming].assign(CellScreen::columns, Cell{U' ', fill});
    regionSet_ = true;
    regionWhole_ = false;
}

void ScreenWriter::Clear(const std::vector<Row>& wanted, std::string& out) {
    // A terminal whose screen is known is cleared again only where it shows one blank look all
    // over (most often it does not: the first cells tell).
    const Cell& first = shown_.empty() ? Cell{} : shown_[0][0];
    if (shownKnown_ && (first.glyph != U' ' || !std::all_of(shown_.begin(), shown_.end(), [&](const Row& row) {
                            return std::all_of(row.begin(), row.end(),
                                               [&](const Cell& c) { return LookAlike(c, first); });
                        }))) {
        return;
    }
    // The commonest look of the wanted blanks that an erase can give, by background.
    struct Count {
        Pen pen;
        int cells = 0;
    };
    std::vector<Count> counts;
    const bool wholeTerminal = strings_.backColourErase && rows_ == CellScreen::rows && columns_ == CellScreen::columns;
    for (const Row& row : wanted) {
        for (const Cell& cell : row) {
            if (!wholeTerminal || cell.glyph != U' ' || cell.pen.blink || cell.pen.underline || cell.pen.reverse)
                continue;
            auto same = std::find_if(counts.begin(), counts.end(),
                                     [&](const Count& c) { return c.pen.background == cell.pen.background; });
            if (same == counts.end()) same = counts.insert(counts.end(), Count{cell.pen});
            ++same->cells;
        }
    }
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const Count& a, const Count& b) { return a.cells < b.cells; });
    // ... and unlike the commonest wanted blank, which is then worth the clear.
    if (shownKnown_ && (commonest == counts.end() || commonest->cells < blanksAClearMustSave ||
                        ShowsAlike(U' ', commonest->pen, first.pen))) {
        return;
    }
    if (commonest != counts.end()) {
        UsePen(PenFor(Cell{U' ', commonest->pen}), out);
    } else {
        out += Plain();
    }
    // The whole terminal as the scroll region (whatever curses left), so that a line feed
    // scrolls nothing above the bottom row; the clear comes after it, as setting a region may
    // move the cursor.
    const std::string region = strings_.region && !regionWhole_ ? strings_.region(0, rows_ - 1) : std::string();
    if (!region.empty()) {
        out += region;
        regionWhole_ = true;
    }
    out += strings_.clearScreen;
    // The clear fills the terminal in the pen's background where it erases so.
    const Pen fill = strings_.backColourErase ? pen_ : Pen{};
    shown_.assign(CellScreen::rows, Row(CellScreen::columns, Cell{U' ', fill}));
    shownKnown_ = true;
    cursorRow_ = cursorColumn_ = 0;
}

}  // namespace platform
