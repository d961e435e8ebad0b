// Articles and loading screens that are ANSI art: which files are art, and the cells they show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/sauce_fixture.h"
#include "viewer/paging.h"
#include "viewer/text_store.h"
#include "viewer_test_support.h"

namespace {

using testing_support::CrLfLines;
using testing_support::SauceFields;
using testing_support::SauceTrailer;
using testing_support::TestReader;
using testing_support::TrimmedRow;

const std::string esc = "\x1B[";

// Colours, a cursor move, a save and restore, carets that are no codes in art, an 80-column
// row that wraps, and a glyph of the control range.
const std::string artBytes = esc + "0;1;33;44mSol" + esc + "0m" + esc + "3C^014" + esc + "sAB" + esc + "uX\r\n" + esc +
                             "31m" + std::string(80, '\xDB') + "Y\r\n\x03";

std::string Hex(const platform::CellScreen& screen, int row, int columns) {
    return screen.RowAttributes(row).substr(0, static_cast<std::size_t>(2 * columns));
}

class ArtArticleTest : public ::testing::Test {
protected:
    void Add(const std::string& file, const std::string& bytes, core::ArticleKind kind) {
        names_.push_back(file);
        kinds_.push_back(kind);
        t.files.files[file] = bytes;
    }
    // Writes the catalogue of the entries added and opens entry `n`.
    void Open(int n) {
        std::vector<std::string> lines = {"Numret", "Skribent", "[END]"};
        for (std::size_t k = 0; k < names_.size(); ++k) {
            lines.insert(lines.end(), {"Entry", names_[k], "1", std::to_string(static_cast<int>(kinds_[k]))});
            t.state().articleKind[k + 1] = kinds_[k];
        }
        t.files.files["LUMORA.CFG"] = CrLfLines(lines);
        t.state().articleCount = static_cast<std::int16_t>(names_.size());
        t.state().currentArticle = static_cast<std::int16_t>(n);
        viewer::OpenTextArticle(t.reader);
    }
    TestReader t;

private:
    std::vector<std::string> names_;
    std::vector<core::ArticleKind> kinds_;
};

TEST_F(ArtArticleTest, AnAnsFileShowsItsCellsInTheTextWindow) {
    Add("SOL.ANS", artBytes, core::MarkedText);
    Open(1);
    const auto& screen = t.screen();
    EXPECT_TRUE(t.state().textIsArt);
    EXPECT_EQ(t.state().lineCount, 4);
    EXPECT_EQ(TrimmedRow(screen, 2), "Sol   ^014XB");
    EXPECT_EQ(Hex(screen, 2, 13), "1E1E1E07070707070707070707");
    // The 80-column row keeps columns 1 to 79, as every line of the text window does.
    std::string blocks;
    std::string red;
    for (int k = 0; k < 79; ++k) {
        blocks += "\u2588";
        red += "04";
    }
    EXPECT_EQ(screen.RowText(3), blocks + " ");
    EXPECT_EQ(screen.RowAttributes(3), red + "07");
    EXPECT_EQ(TrimmedRow(screen, 4), "Y");
    EXPECT_EQ(Hex(screen, 4, 1), "04");
    EXPECT_EQ(TrimmedRow(screen, 5), "\u2665");
    EXPECT_EQ(Hex(screen, 5, 1), "04");
    EXPECT_EQ(TrimmedRow(screen, 6), "");
    EXPECT_EQ(t.state().lineCursor, 4);
}

TEST_F(ArtArticleTest, TheSameBytesInATxtFileShowAsBefore) {
    Add("SOL.TXT", artBytes, core::PlainText);
    Open(1);
    EXPECT_FALSE(t.state().textIsArt);
    // Line 1 is cut at its 80th character; the escape bytes show as their glyph.
    EXPECT_EQ(t.screen().RowText(2).substr(0, 17), "\u2190[0;1;33;44mSol");
    EXPECT_EQ(Hex(t.screen(), 2, 2), "0F0F");
}

TEST_F(ArtArticleTest, WhatSauceMakesOfAFile) {
    struct Case {
        std::string_view name;
        std::string file;
        SauceFields sauce;
        bool art;
        std::string before = {};  // codes that draw nothing, ahead of the work
    };
    // Far more bytes than the end of a file that can hold a record, and no multiple of any
    // buffer's size.
    std::string longRun;
    for (int k = 0; k < 9001; ++k) longRun += esc + "0m";
    const Case cases[] = {
        {"a .TXT with an ANSi record", "SOL.TXT", {}, true},
        {"a .TXT with an ANSiMation record", "SOL.TXT", {.fileType = 2}, true},
        {"a .ANS with an ASCII record", "SOL.ANS", {.fileType = 0}, false},
        {"a .ANS whose record has no Ctrl-Z before it", "SOL.ANS", {.ctrlZ = false}, true},
        {"a long .TXT with an ANSi record and comments", "SOL.TXT", {.comments = {"Rad 1", "Rad 2"}}, true, longRun},
        {"a long .ANS with an ASCII record", "SOL.ANS", {.fileType = 0}, false, longRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader fresh;
        fresh.files.files["LUMORA.CFG"] = CrLfLines({"Numret", "Skribent", "[END]", "Entry", c.file, "1", "1"});
        fresh.files.files[c.file] = c.before + esc + "32mGr\x94n" + SauceTrailer(c.sauce);
        fresh.state().articleCount = 1;
        fresh.state().articleKind[1] = core::PlainText;
        fresh.state().currentArticle = 1;
        viewer::OpenTextArticle(fresh.reader);
        EXPECT_EQ(fresh.state().textIsArt, c.art);
        if (c.art) {
            // The record is never shown: the work is one row.
            EXPECT_EQ(fresh.state().lineCount, 1);
            EXPECT_EQ(TrimmedRow(fresh.screen(), 2), "Gr\u00F6n");
            EXPECT_EQ(Hex(fresh.screen(), 2, 4), "02020202");
            EXPECT_EQ(TrimmedRow(fresh.screen(), 3), "");
        }
    }
}

TEST_F(ArtArticleTest, TheBrightBackgroundsOfTheRecordHoldWhileTheArtIsShown) {
    const std::string blinking = esc + "5;41mHett";
    Add("ICE.ANS", blinking + SauceTrailer({.flags = 1}), core::MarkedText);
    Add("BLINK.ANS", blinking + SauceTrailer({.flags = 0}), core::MarkedText);
    Add("TEXT.TXT", "Text\r\n", core::MarkedText);
    struct Case {
        int entry;
        bool brightBackgrounds;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.entry);
        Open(c.entry);
        EXPECT_EQ(t.screen().brightBackgrounds, c.brightBackgrounds);
        // The cells are the same either way: bit 7 is what the screen makes of it.
        if (c.entry != 3) {
            EXPECT_EQ(Hex(t.screen(), 2, 4), "C7C7C7C7");
        }
    }
}

TEST_F(ArtArticleTest, ALongWorkPagesAsAnyArticle) {
    std::string rows;
    for (int k = 1; k <= 40; ++k) rows += esc + std::to_string(30 + k % 8) + "mRad " + std::to_string(k) + "\r\n";
    Add("LANG.ANS", rows, core::MarkedText);
    Open(1);
    EXPECT_EQ(t.state().lineCount, 40);
    viewer::SeekLastPage(t.reader);
    viewer::ShowPage(t.reader);
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "Rad 23");
    EXPECT_EQ(TrimmedRow(t.screen(), 19), "Rad 40");
    EXPECT_EQ(Hex(t.screen(), 19, 1), "00");  // 30 + 0: black
    viewer::ScrollUpOneLine(t.reader);
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "Rad 22");
    EXPECT_EQ(Hex(t.screen(), 2, 1), "03");  // 36, cyan
}

TEST(ArtLoadingScreenTest, OnlyARecordMakesTheLoadingScreenArt) {
    const std::string bytes = esc + "1;36mLaddar" + esc + "0m ^014nu";
    struct Case {
        std::string_view name;
        std::string file;
        std::string row1;  // the first 11 columns
        std::string attributes;
    };
    const Case cases[] = {
        {"with an ANSi record", bytes + SauceTrailer(), "Laddar ^014", "0B0B0B0B0B0B0707070707"},
        {"without", bytes, "\u2190[1;36mLadd", "0F0F0F0F0F0F0F0F0F0F0F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReader t;
        t.files.files["LOADING.NOW"] = c.file;
        viewer::ShowLoadingScreen(t.reader);
        EXPECT_EQ(t.screen().RowText(1).substr(0, c.row1.size()), c.row1);
        EXPECT_EQ(Hex(t.screen(), 1, 11), c.attributes);
        // The rows the scroll brings in below the art are plain.
        EXPECT_EQ(TrimmedRow(t.screen(), 2), "");
        EXPECT_EQ(t.state().lineCursor, 24);
    }
}

}  // namespace
