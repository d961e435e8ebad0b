// The main screen: the title line, the info panel's frame and fields, and the clock.
#include "screen/main_screen.h"

#include <array>
#include <cstddef>

#include "screen/frame_glyphs.h"
#include "screen/info_panel.h"
#include "text/cp437.h"

namespace screen {

using platform::operator""_cp437;

namespace {

// Draws the main screen's title line, info panel and clock through r.platform.screen, at positions
// from the panel constants. The frame is built once as a constant table of five rows and then
// written a row at a time, while the entry's fields and the clock are written over its blank
// cells. The frame therefore has to be drawn before them, since drawing it again wipes them. All
// the drawing shares one cursor and one currentAttribute, so each step sets both for itself
// instead of relying on what the step before left.
constexpr std::uint8_t plainAttribute = 7;  // the screen clear and the blank left of the frame

// Converted to code page 437, where each character is one byte, so size() is also the number of
// cells: 10, which matches the width of panel::helpLabel.
constexpr std::string_view helpLabel = " F1 Hjälp "_cp437;

using panel::frameColumn;
using panel::frameWidth;
using FrameRow = std::array<char, frameWidth>;

using namespace glyph;

// Puts `c` at screen column `column` of a frame row.
constexpr void Put(FrameRow& row, int column, char c) { row[static_cast<std::size_t>(column - frameColumn)] = c; }

// A frame row: `fill` between the two ends, `junction` in each of `junctions` (screen columns).
template <std::size_t N>
constexpr FrameRow MakeRow(char left, char fill, char right, char junction, const std::array<int, N>& junctions) {
    FrameRow row{};
    for (auto& c : row) c = fill;
    Put(row, frameColumn, left);
    Put(row, frameColumn + static_cast<int>(frameWidth) - 1, right);
    // The junctions go in last because they replace fill cells. Column 42, for example, lands at
    // index 42 - 2 = 40.
    for (int column : junctions) Put(row, column, junction);
    return row;
}

// The five rows from the top edge down. The top edge holds the help label in columns 36 to 45,
// flanked by thin bars in 35 and 46; its junctions are only at 50 and 63, because the bar of
// column 42 meets the edge beneath the label.
constexpr int labelColumn = panel::helpLabel.column;
// Built at compile time, so a column outside 2 to 78 in any Put stops the build instead of writing
// past a row.
constexpr std::array<FrameRow, 5> infoFrame = [] {
    std::array<FrameRow, 5> rows{};
    rows[0] = MakeRow(topLeft, horizontal, topRight, teeDown, std::array{50, 63});
    Put(rows[0], labelColumn - 1, thinHorizontal);
    for (std::size_t i = 0; i < helpLabel.size(); ++i) Put(rows[0], labelColumn + static_cast<int>(i), helpLabel[i]);
    Put(rows[0], labelColumn + static_cast<int>(helpLabel.size()), thinHorizontal);
    rows[1] = MakeRow(vertical, ' ', vertical, vertical, std::array{42, 50, 63});
    rows[2] = MakeRow(teeRight, horizontal, teeLeft, teeUp, std::array{42, 50, 63});
    // The upward tees end the three bars of the row above, because the title row below runs the
    // full width without dividers.
    rows[3] = MakeRow(vertical, ' ', vertical, vertical, std::array<int, 0>{});
    rows[4] = MakeRow(bottomLeft, horizontal, bottomRight, horizontal, std::array<int, 0>{});
    return rows;
}();

// The result points into `row` and copies nothing, so the row must outlive it; the constant
// infoFrame does.
constexpr std::string_view Cells(const FrameRow& row, std::size_t from, std::size_t count) {
    return std::string_view(row.data(), row.size()).substr(from, count);
}

// Blanks take the current attribute and leave the cursor after the field, so a caller must move
// back before writing the value. The widths stop short of the frame's bars: the author field
// covers columns 4 to 41, and the bar stands in 42.
void WriteBlanks(platform::CellScreen& screen, const panel::Field& field) {
    screen.MoveCursor(field.column, field.row);
    for (int i = 0; i < field.width; ++i) screen.WriteChar(' ');
}

// The entry's table slot, or nothing when currentArticle lies outside the tables.
bool HasEntry(const core::State& s) { return s.currentArticle >= 1 && s.currentArticle <= core::maxArticles; }

}  // namespace

// Leaves the author, number, kind and title fields blank; ShowArticleInfo fills them separately.
// The clock comes last because its cells lie inside the frame's second row.
void DrawMainScreen(core::Reader& r) {
    auto& screen = r.platform.screen;
    screen.currentAttribute = plainAttribute;
    screen.ClearWindow();
    DrawTitleLine(r);
    DrawInfoFrame(r, panel::frameRow);
    ShowClock(r);
}

void DrawTitleLine(core::Reader& r) {
    auto& screen = r.platform.screen;
    const std::string_view title = std::string_view(r.state.magazineTitle).substr(0, core::titleLength);
    screen.MoveCursor(1, 1);
    screen.currentAttribute = r.state.titleBarColour;
    screen.WriteText(title);
    // A title of the full width has wrapped the cursor to row 2, which must stay as it is.
    if (title.size() < core::titleLength) screen.ClearToLineEnd();
}

void WriteHelpLabel(core::Reader& r) {
    auto& screen = r.platform.screen;
    screen.currentAttribute = r.state.helpLabelColour;
    screen.WriteText(helpLabel);
}

void DrawInfoFrame(core::Reader& r, int topRow) {
    auto& screen = r.platform.screen;
    const std::uint8_t frameColour = r.state.frameColour;
    // Offsets into the top row: the label starts at 36 - 2 = 34 and ends before 44, leaving 33
    // cells to write after it.
    const auto labelStart = static_cast<std::size_t>(labelColumn - frameColumn);
    const std::size_t labelEnd = labelStart + helpLabel.size();

    screen.MoveCursor(1, topRow);
    screen.currentAttribute = plainAttribute;
    screen.WriteChar(' ');
    screen.currentAttribute = frameColour;
    screen.WriteText(Cells(infoFrame[0], 0, labelStart));
    WriteHelpLabel(r);
    // WriteHelpLabel has switched the attribute to the label's colour, so the frame's colour is
    // set again for the rest of the edge.
    screen.currentAttribute = frameColour;
    screen.WriteText(Cells(infoFrame[0], labelEnd, frameWidth - labelEnd));
    screen.NewLine();

    for (std::size_t i = 1; i < infoFrame.size(); ++i) {
        screen.currentAttribute = plainAttribute;
        screen.WriteChar(' ');
        screen.currentAttribute = frameColour;
        screen.WriteText(Cells(infoFrame[i], 0, frameWidth));
        // No new line after the bottom edge: with topRow 20 the cursor stays on row 24.
        if (i + 1 < infoFrame.size()) screen.NewLine();
    }
}

// All four fields are cleared first, so a shorter value leaves nothing of a longer one behind.
// When currentArticle is outside the tables, only its number is written and the other fields stay
// blank.
void ShowArticleInfo(core::Reader& r) {
    auto& screen = r.platform.screen;
    const core::State& s = r.state;

    screen.currentAttribute = s.frameColour;
    WriteBlanks(screen, panel::title);
    WriteBlanks(screen, panel::author);
    WriteBlanks(screen, panel::number);
    WriteBlanks(screen, panel::kind);

    screen.currentAttribute = s.infoColour;
    const bool hasEntry = HasEntry(s);
    // The 0 is only a placeholder; each use of `entry` is guarded by hasEntry.
    const auto entry = static_cast<std::size_t>(hasEntry ? s.currentArticle : 0);

    screen.MoveCursor(panel::title.column, panel::title.row);
    if (hasEntry) screen.WriteText(std::string_view(s.articleTitle[entry]).substr(0, core::articleTitleLength));

    screen.MoveCursor(panel::author.column, panel::author.row);
    if (hasEntry) {
        const int author = s.articleAuthor[entry];
        // The author index is checked apart from the entry, and one out of range leaves the field
        // blank.
        if (author >= 1 && author <= core::maxAuthors) {
            screen.WriteText(
                std::string_view(s.authorNames[static_cast<std::size_t>(author)]).substr(0, core::authorNameLength));
        }
    }

    screen.MoveCursor(panel::number.column, panel::number.row);
    std::string number = std::to_string(s.currentArticle);
    constexpr auto digits = static_cast<std::size_t>(panel::numberDigits);
    // Entry 7 becomes two blanks and a 7. The size test also keeps the unsigned subtraction from
    // wrapping for numbers longer than three characters.
    if (number.size() < digits) number.insert(0, digits - number.size(), ' ');
    screen.WriteText(number);

    screen.MoveCursor(panel::kindTextColumn, panel::kind.row);
    if (hasEntry) {
        switch (s.articleKind[entry]) {
        case core::MarkedText:
        case core::PlainText: screen.WriteText("Text"); break;
        case core::Picture: screen.WriteText("Bild"); break;
        case core::External:
            // The cursor already stands at column 55 for the shorter words, so the longer one
            // steps back to 54.
            screen.MoveCursor(panel::kind.column, panel::kind.row);
            screen.WriteText("Extern");
            break;
        default: break;
        }
    }
}

void ShowClock(core::Reader& r) {
    auto& screen = r.platform.screen;
    core::State& s = r.state;
    const platform::TimeOfDay now = r.platform.GetTimeOfDay();
    s.clockHour = now.hour;
    s.clockMinute = now.minute;
    s.clockSecond = now.second;
    s.clockHundredths = now.hundredths;
    // Taken from the same reading as the digits drawn below, so shownSecond agrees with what the
    // screen shows.
    s.shownSecond = static_cast<std::int16_t>(s.clockSecond);

    screen.currentAttribute = s.infoColour;
    screen.MoveCursor(panel::clock.column, panel::clock.row);
    screen.WriteText(TwoDigits(static_cast<std::int16_t>(s.clockHour)));
    screen.WriteChar(':');
    screen.WriteText(TwoDigits(static_cast<std::int16_t>(s.clockMinute)));
    screen.WriteChar(':');
    screen.WriteText(TwoDigits(static_cast<std::int16_t>(s.clockSecond)));
    // Only the low byte of textColour fits the attribute.
    screen.currentAttribute = static_cast<std::uint8_t>(s.textColour & 0xFF);
}

std::string TwoDigits(std::int16_t value) {
    std::string text = std::to_string(value);
    // 7 becomes "07", 42 stays as it is, and 123 is cut to "12" below.
    if (value < 10) text.insert(0, 1, '0');
    return text.substr(0, 2);
}

}  // namespace screen
