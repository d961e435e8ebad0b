// Changed cells to terminal bytes, with the terminal's own strings: the rows, cell by cell, and
// the update that gathers them (the whole screen's scroll and clear: screen_writer_whole.cpp).
#include "display/screen_writer.h"

#include <algorithm>
#include <array>

#include "text/cp437.h"

namespace platform {

ScreenWriter::ScreenWriter(TerminalStrings strings, ColourMode mode, bool brightBackgrounds)
    : strings_(std::move(strings)), mode_(mode), brightBackgrounds_(brightBackgrounds) {
    Forget();
}

void ScreenWriter::SetSize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    Forget();
}

void ScreenWriter::Forget() {
    shownKnown_ = false;
    penKnown_ = false;
    cursorRow_ = cursorColumn_ = -1;
    regionWhole_ = false;
}

void ScreenWriter::TakeAsCleared() {
    shown_.assign(CellScreen::rows, Row(CellScreen::columns));
    shownKnown_ = true;
    pen_ = Pen{};
    penKnown_ = true;
    // A cleared terminal's cursor is at the top left, unless curses has moved it since; and
    // curses may have left any scroll region.
    cursorRow_ = cursorColumn_ = -1;
    regionWhole_ = false;
}

ScreenWriter::Cell ScreenWriter::CellOf(std::uint8_t character, const Look& look) {
    Cell cell;
    cell.glyph = look.hidden ? U' ' : cp437ToUnicode[character];
    cell.pen.foreground = look.foreground;
    cell.pen.background = look.background;
    cell.pen.bold = look.bold;
    cell.pen.blink = look.blink;
    cell.pen.underline = look.underline;
    cell.pen.reverse = look.reverse;
    return cell;
}

bool ScreenWriter::LookAlike(const Cell& wanted, const Cell& shown, bool exactly) {
    if (wanted.glyph != shown.glyph) return false;
    return exactly ? wanted.pen == shown.pen : ShowsAlike(wanted.glyph, wanted.pen, shown.pen);
}

bool ScreenWriter::RowsAlike(const Row& wanted, const Row& shown) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!LookAlike(wanted[i], shown[i])) return false;
    }
    return true;
}

bool ScreenWriter::CanEraseTo(const Cell& blank) const {
    if (strings_.clearToLineEnd.empty() || blank.glyph != U' ' || blank.pen.underline || blank.pen.reverse)
        return false;
    // Without back colour erase the terminal erases to its defaults; an erase reaches the
    // terminal's right edge, so beside a screen narrower than the terminal only the default
    // background may be erased to.
    if (!strings_.backColourErase) return ShowsAlike(U' ', blank.pen, Pen{});
    return columns_ == CellScreen::columns || blank.pen.background == -1;
}

bool ScreenWriter::ShowsInPen(const Cell& cell) const { return penKnown_ && ShowsAlike(cell.glyph, cell.pen, pen_); }

Pen ScreenWriter::PenFor(const Cell& cell) const {
    if (!penKnown_) return cell.pen;
    if (ShowsAlike(cell.glyph, cell.pen, pen_)) return pen_;
    // A blank takes its background and the rest, and keeps the foreground and boldness in force
    // where that is shorter: fewer codes, and no attributes turned off for it.
    Pen pen = cell.pen;
    pen.foreground = pen_.foreground;
    pen.bold = pen_.bold;
    if (!ShowsAlike(cell.glyph, cell.pen, pen)) return cell.pen;
    return CodesFor(pen).size() < CodesFor(cell.pen).size() ? pen : cell.pen;
}

std::string ScreenWriter::Plain() {
    if (penKnown_ && pen_ == Pen{}) return {};
    std::vector<std::string> codes = {strings_.plainAttributes};
    if (mode_ != ColourMode::monochrome) codes.push_back(strings_.defaultColours);
    pen_ = Pen{};
    penKnown_ = true;
    return JoinedCodes(codes);
}

void ScreenWriter::UsePen(const Pen& pen, std::string& out) {
    out += CodesFor(pen);
    pen_ = pen;
    penKnown_ = true;
}

std::string ScreenWriter::CodesFor(const Pen& pen) const {
    if (penKnown_ && pen == pen_) return {};
    const bool turnsOff = !penKnown_ || (pen_.bold && !pen.bold) || (pen_.blink && !pen.blink) ||
                          (pen_.underline && !pen.underline) || (pen_.reverse && !pen.reverse);
    std::vector<std::string> codes;
    Pen from = pen_;
    constexpr int unknownColour = -2;
    if (turnsOff) {
        // Attributes are turned off only all together; the colours are not known after that.
        codes.push_back(strings_.plainAttributes);
        from = Pen{unknownColour, unknownColour};
    }
    if (pen.bold && !from.bold) codes.push_back(strings_.bold);
    if (pen.blink && !from.blink) codes.push_back(strings_.blink);
    if (pen.underline && !from.underline) codes.push_back(strings_.underline);
    if (pen.reverse && !from.reverse) codes.push_back(strings_.reverse);
    if (mode_ != ColourMode::monochrome) {
        // Only the default colours bring back a default one.
        const bool colourChanges = pen.foreground != from.foreground || pen.background != from.background;
        if (colourChanges && (pen.foreground == -1 || pen.background == -1)) {
            codes.push_back(strings_.defaultColours);
            from.foreground = from.background = -1;
        }
        if (pen.foreground != from.foreground && strings_.foreground)
            codes.push_back(strings_.foreground(pen.foreground));
        if (pen.background != from.background && strings_.background)
            codes.push_back(strings_.background(pen.background));
    }
    return JoinedCodes(codes);
}

void ScreenWriter::Go(int row, int column, std::string& out) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    out += MoveText(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
}

std::string ScreenWriter::MoveText(int row, int column) const {
    if (row == cursorRow_ && column == cursorColumn_) return {};
    std::string best = strings_.move ? strings_.move(row, column) : std::string();
    if (row == cursorRow_) {
        if (column == 0 && best.size() > 1) best = "\r";
        const std::string across = strings_.toColumn ? strings_.toColumn(column) : std::string();
        if (!across.empty() && across.size() < best.size()) best = across;
    } else if (cursorRow_ >= 0 && row == cursorRow_ + 1 && column == 0 && regionWhole_ && !strings_.down.empty() &&
               1 + strings_.down.size() < best.size()) {
        // The start of the next row: a carriage return and one row down, which cannot scroll
        // above the bottom row while the scroll region is the whole terminal.
        best = "\r" + strings_.down;
    }
    return best;
}

std::string ScreenWriter::MoveTo(int row, int column) {
    std::string out;
    Go(row, column, out);
    return out;
}

void ScreenWriter::WriteCell(int row, int column, const Cell& cell, bool exactly, std::string& out) {
    const bool lastCell = row == rows_ - 1 && column == columns_ - 1;
    // Where writing the terminal's last cell would scroll it, auto margins go off around it; a
    // terminal that cannot do that keeps its last cell as it is.
    const bool marginsOff = lastCell && strings_.autoMargins && !strings_.eatsNewline;
    if (marginsOff && (strings_.autoMarginsOff.empty() || strings_.autoMarginsOn.empty())) {
        shown_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = cell;
        return;
    }
    Go(row, column, out);
    // Most cells are written in the pen in force.
    const bool inPen = penKnown_ && (exactly ? cell.pen == pen_ : ShowsInPen(cell));
    if (!inPen) UsePen(exactly ? cell.pen : PenFor(cell), out);
    if (marginsOff) out += strings_.autoMarginsOff;
    AppendUtf8(out, cell.glyph);
    if (marginsOff) out += strings_.autoMarginsOn;
    shown_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = Cell{cell.glyph, pen_};
    ++cursorColumn_;
    // At the right edge the cursor waits to wrap, or has wrapped: a move comes first next time.
    if (cursorColumn_ >= columns_ || lastCell) cursorRow_ = cursorColumn_ = -1;
}

bool ScreenWriter::GapIsShorterWritten(int row, const Row& wanted, int from, int to, int cursorColumn) const {
    std::size_t glyphBytes = 0;
    for (int g = from; g < to; ++g) {
        const Cell& cell = wanted[static_cast<std::size_t>(g)];
        if (!ShowsInPen(cell) || g == cursorColumn) return false;
        glyphBytes += Utf8Length(cell.glyph);
    }
    // From the gap's start, glyphs fewer than any move's bytes are shorter without asking for
    // the move (most gaps are a blank between two words).
    if (row == cursorRow_ && from == cursorColumn_ && glyphBytes < static_cast<std::size_t>(strings_.fewestMoveBytes)) {
        return true;
    }
    return MoveText(row, from).size() + glyphBytes < MoveText(row, to).size();
}

void ScreenWriter::WriteRow(int row, const Row& wanted, int cursorColumn, std::string& out) {
    Row& shown = shown_[static_cast<std::size_t>(row)];
    const int width = CellScreen::columns;
    std::array<bool, CellScreen::columns> changed{};
    bool any = false;
    for (int c = 0; c < width; ++c) {
        const Cell& w = wanted[static_cast<std::size_t>(c)];
        const Cell& s = shown[static_cast<std::size_t>(c)];
        const bool alike = LookAlike(w, s, c == cursorColumn);
        changed[static_cast<std::size_t>(c)] = !alike;
        any = any || !alike;
    }
    if (!any) return;

    // The blank end of the row, as one erase where that is shorter and shows the same.
    const Cell& last = wanted[static_cast<std::size_t>(width - 1)];
    int tail = width;
    if (CanEraseTo(last)) {
        while (tail > 0 && tail - 1 != cursorColumn) {
            const Cell& c = wanted[static_cast<std::size_t>(tail - 1)];
            if (c.glyph != U' ' || !ShowsAlike(U' ', c.pen, last.pen)) break;
            --tail;
        }
        const bool tailChanged = std::find(changed.begin() + tail, changed.end(), true) != changed.end();
        if (!tailChanged || width - tail <= static_cast<int>(strings_.clearToLineEnd.size())) tail = width;
    }

    auto rewriteGap = [&](int from, int to) {
        if (GapIsShorterWritten(row, wanted, from, to, cursorColumn)) {
            std::fill(changed.begin() + from, changed.begin() + to, true);
        }
    };
    const int firstChanged = static_cast<int>(std::find(changed.begin(), changed.end(), true) - changed.begin());
    // The row's first change, reached from the cursor on the row or from the row's start.
    const int start = cursorRow_ == row && cursorColumn_ >= 0 && cursorColumn_ < firstChanged ? cursorColumn_ : 0;
    if (start < firstChanged && firstChanged < tail) rewriteGap(start, firstChanged);
    for (int c = 0; c < tail; ++c) {
        if (!changed[static_cast<std::size_t>(c)]) continue;
        WriteCell(row, c, wanted[static_cast<std::size_t>(c)], c == cursorColumn, out);
        int next = c + 1;
        while (next < tail && !changed[static_cast<std::size_t>(next)]) ++next;
        if (next > c + 1 && next < tail && cursorRow_ == row) rewriteGap(c + 1, next);
    }
    if (tail < width) {
        Go(row, tail, out);
        UsePen(PenFor(last), out);
        out += strings_.clearToLineEnd;
        const Pen fill = strings_.backColourErase ? pen_ : Pen{};
        for (int c = tail; c < width; ++c) shown[static_cast<std::size_t>(c)] = Cell{U' ', fill};
    }
}

std::string ScreenWriter::Update(const CellScreen& screen) {
    std::string out;
    const auto& bytes = screen.Bytes();
    std::vector<Row> wanted(CellScreen::rows, Row(CellScreen::columns));
    // Bit 7 of every cell is blink, or, while the screen asks for it, a bright background where
    // the terminal shows one and nothing where it does not. A cell whose look changes with it
    // differs from the one shown, and is written again.
    const Bit7 bit7 = !screen.brightBackgrounds ? Bit7::blink
                      : brightBackgrounds_      ? Bit7::brightBackground
                                                : Bit7::nothing;
    const std::array<Look, 256> looks = EveryLook(mode_, bit7);
    for (int row = 0; row < CellScreen::rows; ++row) {
        for (int column = 0; column < CellScreen::columns; ++column) {
            const auto offset = static_cast<std::size_t>(row * CellScreen::columns + column) * 2;
            wanted[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                CellOf(bytes[offset], looks[bytes[offset + 1]]);
        }
    }
    if (!strings_.clearScreen.empty() || !shownKnown_) Clear(wanted, out);
    const bool cursorShown = screen.CursorVisible();
    const int cursorRow = cursorShown ? screen.ScreenCursorRow() - 1 : -1;
    const int cursorColumn = cursorShown ? screen.ScreenCursorColumn() - 1 : -1;
    Scroll(wanted, out);
    for (int row = 0; row < CellScreen::rows; ++row) {
        WriteRow(row, wanted[static_cast<std::size_t>(row)], row == cursorRow ? cursorColumn : -1, out);
    }
    if (regionSet_) {
        out += strings_.region(0, rows_ - 1);
        regionSet_ = false;
        regionWhole_ = true;
        cursorRow_ = cursorColumn_ = -1;
    }
    if (cursorShown) Go(cursorRow, cursorColumn, out);
    return out;
}

}  // namespace platform
