// ANSI art in the export: its pages are the reader's screens, its bright backgrounds drawn as
// such; and the interpreter's cells drawn beside libansilove's own drawing of the same work.
#include <ansilove.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exporter/screen_picture.h"
#include "exporter/screen_tour.h"
#include "issue/ansi_art.h"
#include "png_pixels.h"
#include "support/fakes.h"
#include "support/sauce_fixture.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"

namespace {

using testing_support::CrLfLines;
using testing_support::DecodePng;
using testing_support::FirstDifference;
using testing_support::SauceTrailer;

constexpr platform::TimeOfDay noon{12, 0, 0, 0};
const std::string esc = "\x1B[";

// 30 rows, each in colours of its own, with blocks and a cursor move.
std::string Work() {
    std::string art;
    for (int k = 1; k <= 30; ++k) {
        art += esc + "0;" + std::to_string(30 + k % 8) + ";" + std::to_string(40 + (k + 3) % 8) + "m";
        art += "Rad " + std::to_string(k) + esc + "1m" + std::string(static_cast<std::size_t>(k), '\xDC') + esc +
               "4C\xB1\xB2\r\n";
    }
    return art;
}

testing_support::MemoryFileSystem Issue(const std::string& art) {
    testing_support::MemoryFileSystem files;
    files.files["LUMORA.CFG"] = CrLfLines({"Konst", "Ada", "[END]", "Solnedgang", "SOL.ANS", "1", "0"});
    files.files["LOADING.NOW"] = "Laddar\r\n";
    files.files["SOL.ANS"] = art;
    return files;
}

// Rows 2 to 19 of `screen`: the text window's characters and attributes.
std::vector<std::string> TextWindow(const platform::CellScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 2; row <= 19; ++row) rows.push_back(screen.RowText(row) + " " + screen.RowAttributes(row));
    return rows;
}

TEST(ArtExport, ThePagesOfAnArtArticleAreTheReadersScreens) {
    auto files = Issue(Work());
    const exporter::IssueScreens issue = exporter::TakeScreens(files, noon).value();
    const auto& pages = issue.entries.at(0).screens;
    ASSERT_EQ(pages.size(), 2u);  // rows 1 to 18, then the last page, rows 13 to 30

    testing_support::TestReader t;
    t.files = Issue(Work());
    t.state().articleCount = 1;
    t.state().articleKind[1] = core::MarkedText;
    t.state().currentArticle = 1;
    viewer::OpenTextArticle(t.reader);
    EXPECT_EQ(TextWindow(pages[0]), TextWindow(t.screen()));
    viewer::SeekLastPage(t.reader);
    viewer::ShowPage(t.reader);
    EXPECT_EQ(TextWindow(pages[1]), TextWindow(t.screen()));
}

TEST(ArtExport, BrightBackgroundsAreDrawnAsSuchAndNeverBlink) {
    struct Case {
        std::string_view name;
        std::uint8_t flags;
        std::uint32_t background;  // of the first cell, red: bright with the iCE flag
        bool blinks;
    };
    for (const Case c : {Case{"iCE colours", 1, 0xFF5555, false}, Case{"blink", 0, 0xAA0000, true}}) {
        SCOPED_TRACE(c.name);
        auto files = Issue(esc + "5;41m " + SauceTrailer({.flags = c.flags}));
        const exporter::IssueScreens issue = exporter::TakeScreens(files, noon).value();
        const platform::CellScreen& page = issue.entries.at(0).screens.at(0);
        EXPECT_EQ(page.AttributeAt(1, 2), 0xC7);
        EXPECT_EQ(exporter::HasBlinkingCells(page), c.blinks);
        const auto pixels = DecodePng(exporter::RenderScreenPng(page, 1, exporter::BlinkPhase::On).value());
        EXPECT_EQ(pixels.At(4, exporter::cellHeight + 8), c.background);
    }
}

// libansilove's drawing of `bytes` as ANSI art, or of `cells` (character and attribute pairs,
// 80 a row) as they are: the same font, 8-dot cells, 80 columns.
std::string Ansilove(const std::string& bytes, bool asArt) {
    ansilove_ctx context{};
    ansilove_options options{};
    ansilove_init(&context, &options);
    std::vector<std::uint8_t> buffer(bytes.begin(), bytes.end());
    context.buffer = buffer.data();
    context.length = buffer.size();
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.columns = 80;
    const int failed = asArt ? ansilove_ansi(&context, &options) : ansilove_binary(&context, &options);
    std::string png = failed != 0 || context.png.buffer == nullptr
                          ? std::string()
                          : std::string(reinterpret_cast<const char*>(context.png.buffer),
                                        static_cast<std::size_t>(context.png.length));
    // The buffer is ours: libansilove would unmap it.
    context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    context.maplen = 0;
    ansilove_clean(&context);
    return png;
}

TEST(ArtExport, TheInterpreterDrawsWhatLibansiloveDraws) {
    // Works of what both know alike. Where they differ, the interpreter follows the PC (ESC[m
    // resets, 22 ends bold, K erases, a cursor move stops at the last column, TAB goes to the
    // next multiple of 8, a CR alone goes back to column 1), and libansilove does not.
    struct Case {
        std::string_view name;
        std::string bytes;
    };
    const Case cases[] = {
        {"colours", esc + "1;31mA" + esc + "0;44;33mB" + esc + "5;37mC" + esc + "0;7mD" + esc + "0;1;30mE"},
        {"the glyphs of the control range and of 80h-9Fh", "\x01\x03\x07\x08\x0E\x1F\x7F\x80\x9B\x9F\xDB\xFF|"},
        {"CR LF and LF alone", "AB\r\nC\nE"},
        {"the wrap at column 80, with and without CR LF", std::string(80, 'x') + "Y" + std::string(79, 'z') + "\r\nW"},
        {"cursor moves", "A" + esc + "5CB" + esc + "2DC\r\n\r\nD" + esc + "2AE" + esc + "BF"},
        {"H and f", "AAAA\r\nBBBB" + esc + "HX" + esc + "2;3fY" + esc + ";5HZ" + esc + "3;2HW"},
        {"save and restore", "AB" + esc + "s\r\nCD" + esc + "uE"},
        {"clearing the screen", "AAAA\r\nBBBB\r\n" + esc + "2JX"},
        {"a work", Work()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        issue::AnsiArtInterpreter art;
        art.Feed(c.bytes);
        std::string cells;
        for (const issue::ArtRow& row : art.Rows()) {
            for (const issue::ArtCell& cell : row)
                cells += {static_cast<char>(cell.character), static_cast<char>(cell.attribute)};
        }
        const std::string theirs = Ansilove(c.bytes, true);
        const std::string ours = Ansilove(cells, false);
        ASSERT_FALSE(theirs.empty());
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(FirstDifference(DecodePng(ours), DecodePng(theirs)), "");
    }
}

}  // namespace
