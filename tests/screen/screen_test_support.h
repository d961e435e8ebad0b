// Shared pieces of the screen tests: a small issue in the state, and expected rows of the panel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "text/cp437.h"
#include "screen/main_screen.h"
#include "support/fakes.h"

namespace screen_testing {

using platform::operator""_cp437;

// Attributes of a row as RowAttributes gives them, from spans: each pair is the first column
// (1-based) and the attribute that holds from there up to the next span, the last to column 80.
inline std::string Spans(std::initializer_list<std::pair<int, std::uint8_t>> spans) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    auto it = spans.begin();
    std::uint8_t attribute = it->second;
    for (int column = 1; column <= 80; ++column) {
        if (it != spans.end() && it->first == column) {
            attribute = it->second;
            ++it;
        }
        out += hex[attribute >> 4];
        out += hex[attribute & 15];
    }
    return out;
}

// Code page 437 row `row` with `text` laid over it from column `column`.
inline std::string Overlay(std::string row, int column, std::string_view text) {
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return row;
}

inline void ExpectRow(const platform::CellScreen& screen, int row, std::string_view cp437Text,
                      const std::string& attributes) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(screen.RowText(row), platform::Cp437ToUtf8(cp437Text));
    EXPECT_EQ(screen.RowAttributes(row), attributes);
}

// The info panel's rows with no values in them, columns 1 to 80.
inline const std::string frameTop =
    std::string(" ╔════════════════════════════════─ F1 Hjälp ─═══╦════════════╦══════════════╗  "_cp437);
inline const std::string frameFields =
    std::string(" ║                                       ║       ║            ║              ║  "_cp437);
inline const std::string frameDivider =
    std::string(" ╠═══════════════════════════════════════╩═══════╩════════════╩══════════════╣  "_cp437);
inline const std::string frameTitle =
    std::string(" ║                                                                           ║  "_cp437);
inline const std::string frameBottom =
    std::string(" ╚═══════════════════════════════════════════════════════════════════════════╝  "_cp437);

// What the field row 21 shows: each value at its column, in infoColour; every other cell of the
// frame in frameColour; column 1 and columns 79 and 80 in 7.
struct FieldRow {
    std::string author;
    std::string number;  // as drawn in columns 45 to 47
    std::string kind;
    int kindColumn = 55;
    std::string clock;
};

inline void ExpectFieldRow(const platform::CellScreen& screen, const FieldRow& f, std::uint8_t frame = 1,
                           std::uint8_t info = 14) {
    std::string text = frameFields;
    text = Overlay(text, 4, f.author);
    text = Overlay(text, 45, f.number);
    text = Overlay(text, f.kindColumn, f.kind);
    text = Overlay(text, 67, f.clock);
    std::string attributes;
    for (int column = 1; column <= 80; ++column) {
        auto in = [column](int from, std::size_t length) {
            return column >= from && column < from + static_cast<int>(length);
        };
        std::uint8_t a = column == 1 || column >= 79 ? 7 : frame;
        if (in(4, f.author.size()) || in(45, f.number.size()) || in(f.kindColumn, f.kind.size()) ||
            in(67, f.clock.size())) {
            a = info;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        attributes += hex[a >> 4];
        attributes += hex[a & 15];
    }
    ExpectRow(screen, 21, text, attributes);
}

inline void ExpectTitleRow(const platform::CellScreen& screen, std::string_view title, std::uint8_t frame = 1,
                           std::uint8_t info = 14) {
    const int end = 4 + static_cast<int>(title.size());
    ExpectRow(screen, 23, Overlay(frameTitle, 4, title),
              title.empty() ? Spans({{1, 7}, {2, frame}, {79, 7}})
                            : Spans({{1, 7}, {2, frame}, {4, info}, {end, frame}, {79, 7}}));
}

// A reader with the default colours, the clock at 09:05:03 and a small issue of three entries;
// entry 1 is selected.
struct ScreenTest : ::testing::Test {
    testing_support::TestReader t;
    core::Reader& r = t.reader;
    core::State& s = t.reader.state;

    ScreenTest() {
        s.frameColour = 1;
        s.helpLabelColour = 12;
        s.infoColour = 14;
        s.titleBarColour = 79;
        s.textColour = 15;
        s.magazineTitle = "Lumora nummer 3";
        s.authorCount = 2;
        s.authorNames[1] = "Anna Berg";
        s.authorNames[2] = std::string("Örjan Lind"_cp437);
        s.articleCount = 3;
        s.articleTitle[1] = "Ledaren";
        s.articleAuthor[1] = 1;
        s.articleKind[1] = core::MarkedText;
        s.articleTitle[2] = std::string("Vinterns bästa bilder"_cp437);
        s.articleAuthor[2] = 2;
        s.articleKind[2] = core::Picture;
        s.articleTitle[3] = "Spelet";
        s.articleAuthor[3] = 1;
        s.articleKind[3] = core::External;
        s.currentArticle = 1;
        t.clock.Set(9, 5, 3);
    }

    platform::CellScreen& screen() { return t.screen(); }

    // The main screen as start-up draws it, with some text in the text window.
    void DrawWholeMainScreen() {
        screen::DrawMainScreen(r);
        screen::ShowArticleInfo(r);
        auto& sc = screen();
        sc.currentAttribute = 0x1F;
        for (int row = 2; row <= 19; ++row) {
            sc.MoveCursor(1, row);
            sc.WriteText("Rad " + std::to_string(row) + " av texten");
        }
    }
};

}  // namespace screen_testing
