// The colour keys F2 to F9 and their redraws, and reading and writing LUMORA.CLR.
#include "screen/colour_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "issue/colour_file.h"
#include "screen_test_support.h"

namespace {

using namespace screen_testing;
using platform::CellScreen;
using testing_support::Ending;
using testing_support::RunUntilEnd;

// Checks the colour keys against a drawn screen and the colour file against files in memory. The
// key tests call screen::ColourKey on the fixture's reader, then compare its state and the cells
// of its screen with what they held before, or with a second reader drawn from scratch. The file
// tests run issue::LoadColours and issue::SaveColours and compare the colours or the complete set
// of files, so a stray or renamed file shows up too. The colour file holds frame, info, label and
// title colour, in that order, one number to a line.
constexpr std::uint8_t F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43;

using Colour = std::uint8_t core::State::*;

TEST(ColourKeys, OnlyF2ToF9AreColourKeys) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(screen::IsColourKey(static_cast<std::uint8_t>(code)), code >= 0x3C && code <= 0x43) << code;
    }
}

// The keys come in pairs, one pair to a colour: the even codes (F2, F4, F6, F8) step up and the
// odd ones step down. A step is taken modulo 256, so 255 goes up to 0 and 0 goes down to 255.
TEST_F(ScreenTest, ColourKeysStepByOneAndWrapAround) {
    struct Case {
        std::string_view name;
        std::uint8_t key;
        Colour colour;
        std::uint8_t from, to;
    } cases[] = {
        {"F2 up", F2, &core::State::frameColour, 1, 2},
        {"F2 at 255", F2, &core::State::frameColour, 255, 0},
        {"F3 at 0", F3, &core::State::frameColour, 0, 255},
        {"F4 at 255", F4, &core::State::infoColour, 255, 0},
        {"F5 at 0", F5, &core::State::infoColour, 0, 255},
        {"F5 down", F5, &core::State::infoColour, 14, 13},
        {"F6 at 255", F6, &core::State::helpLabelColour, 255, 0},
        {"F7 at 0", F7, &core::State::helpLabelColour, 0, 255},
        {"F8 at 254", F8, &core::State::titleBarColour, 254, 255},
        {"F8 at 255", F8, &core::State::titleBarColour, 255, 0},
        {"F9 at 0", F9, &core::State::titleBarColour, 0, 255},
    };
    DrawWholeMainScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the case's own start value goes in, so it still holds the fixture's colours
        // for the comparison and for putting the colour back at the end of the pass.
        const core::State before = s;
        // The case before has left the flag true; without clearing it here, a key that failed to
        // set it would go unnoticed.
        s.coloursChanged = false;
        s.*c.colour = c.from;
        screen::ColourKey(r, c.key);
        EXPECT_EQ(s.*c.colour, c.to);
        EXPECT_TRUE(s.coloursChanged);
        for (Colour other : {&core::State::frameColour, &core::State::infoColour,
                             &core::State::helpLabelColour, &core::State::titleBarColour}) {
            // A key may change its own colour and none of the other three.
            if (other != c.colour) {
                EXPECT_EQ(s.*other, before.*other);
            }
        }
        // Puts the tested colour back, so each case starts from the fixture's four colours.
        s.*c.colour = before.*c.colour;
    }
}

// Frame colour 1 goes to 2 and back to 1, yet the flag stays set: it tells that a colour key was
// used, not that the colours differ from those at the start.
TEST_F(ScreenTest, UpThenDownRestoresTheColourButNotTheFlag) {
    DrawWholeMainScreen();
    screen::ColourKey(r, F2);
    screen::ColourKey(r, F3);
    EXPECT_EQ(s.frameColour, 1);
    EXPECT_TRUE(s.coloursChanged);
}

// Each key redraws exactly what its colour paints: the redrawn rows come out as a main screen
// drawn afresh in the new colours at the new time, every other row stays as it was, and the
// text window is never touched.
TEST_F(ScreenTest, EachColourKeyRedrawsExactlyWhatItsColourPaints) {
    struct Case {
        std::string_view name;
        std::uint8_t key;
        std::vector<int> redrawnRows;
    } cases[] = {
        {"F2: frame, values and clock", F2, {20, 21, 22, 23, 24}},
        {"F3", F3, {20, 21, 22, 23, 24}},
        {"F4: values and clock", F4, {21, 23}},
        {"F5", F5, {21, 23}},
        {"F6: the label alone", F6, {20}},
        {"F7", F7, {20}},
        {"F8: the title line", F8, {1}},
        {"F9", F9, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one reader, and the one before has stepped a colour and moved the clock
        // on, so time and colours are set again before the screen is drawn.
        t.clock.Set(9, 5, 3);
        s.frameColour = 1;
        s.infoColour = 14;
        s.helpLabelColour = 12;
        s.titleBarColour = 79;
        DrawWholeMainScreen();
        // A copy, since screen() returns a reference to the live screen that the key is about to
        // change.
        const CellScreen before = screen();
        t.clock.Set(9, 5, 7);  // a redrawn clock shows the new time

        screen::ColourKey(r, c.key);

        testing_support::TestReader fresh;
        // The state is copied after the key press, so the fresh screen is drawn in the stepped
        // colour. It has none of the "Rad" lines in its text window; rows 2 to 19 can therefore
        // match only the earlier screen, and a key that cleared or redrew them would fail.
        fresh.state() = s;
        fresh.clock.Set(9, 5, 7);
        screen::DrawMainScreen(fresh.reader);
        screen::ShowArticleInfo(fresh.reader);

        for (int row = 1; row <= CellScreen::rows; ++row) {
            const bool redrawn = std::find(c.redrawnRows.begin(), c.redrawnRows.end(), row) != c.redrawnRows.end();
            const CellScreen& expected = redrawn ? fresh.screen() : before;
            EXPECT_EQ(screen().RowText(row), expected.RowText(row)) << "row " << row;
            EXPECT_EQ(screen().RowAttributes(row), expected.RowAttributes(row)) << "row " << row;
        }
        // A redraw that narrows the active window must widen it again, or later output would land
        // in the wrong place.
        EXPECT_TRUE(screen().WindowIsWholeScreen());
    }
}

TEST_F(ScreenTest, LabelKeysRewriteOnlyTheTenLabelCells) {
    DrawWholeMainScreen();
    const CellScreen before = screen();
    screen::ColourKey(r, F6);

    for (int row = 1; row <= CellScreen::rows; ++row) {
        for (int column = 1; column <= CellScreen::columns; ++column) {
            const bool label = row == 20 && column >= 36 && column <= 45;
            SCOPED_TRACE(testing::Message() << "(" << column << ", " << row << ")");
            EXPECT_EQ(screen().CharAt(column, row), before.CharAt(column, row));
            // The fixture's label colour 12 stepped up once gives 13. The characters are compared
            // over the whole screen, label included, because the key changes the colour and not
            // the text.
            EXPECT_EQ(screen().AttributeAt(column, row), label ? 13 : before.AttributeAt(column, row));
        }
    }
}

TEST_F(ScreenTest, NewInfoBackgroundColoursOnlyTheValueCharacters) {
    // A step up is plain addition on the attribute byte, so at 0x1F it carries from the foreground
    // half into the background half and gives 0x20. With a coloured background, any blank painted
    // in the info colour by mistake becomes visible.
    s.infoColour = 0x1F;
    s.articleKind[1] = core::External;
    DrawWholeMainScreen();
    screen::ColourKey(r, F4);  // 0x1F + 1: black on green

    ASSERT_EQ(s.infoColour, 0x20);
    // The padding blanks of the number belong to its value and take the info colour as well.
    // "Extern" starts at column 54, not at the default 55 of the other kinds.
    ExpectFieldRow(screen(), {"Anna Berg", "  1", "Extern", 54, "09:05:03"}, 1, 0x20);
    // "Ledaren" fills columns 4 to 10; from column 11 the row is back in the frame colour.
    ExpectTitleRow(screen(), "Ledaren", 1, 0x20);
}

struct LoadCase {
    std::string_view name;
    std::string file;
    std::uint8_t frame, info, label, title;
};

TEST_F(ScreenTest, LoadColoursReadsFourNumbersTakingTheirLowByte) {
    // Values are cut to a byte: 300 - 256 = 44, and -1 becomes 255. A dollar sign marks a
    // hexadecimal number, so $4F is 79. Values missing at the end of the file count as 0 and cause
    // no stop. In the Ctrl-Z case the string is split in two because "\x1a6" would be read as a
    // single escape.
    const LoadCase cases[] = {
        {"defaults as written", "1\r\n14\r\n12\r\n79\r\n", 1, 14, 12, 79},
        {"out of range, negative and hexadecimal", "300\r\n-1\r\n$4F\r\n12\r\n", 44, 255, 79, 12},
        {"fewer than four values", "5\r\n6\r\n", 5, 6, 0, 0},
        {"empty file", "", 0, 0, 0, 0},
        {"blank lines and leading blanks skipped", "\r\n\r\n  7\r\n\t\r\n8\r\n9\r\n\r\n10", 7, 8, 9, 10},
        {"a second number on a line is skipped", "1 99\r\n2 98 97\r\n3\r\n4\r\n", 1, 2, 3, 4},
        {"Ctrl-Z ends the file", "5\r\n\x1a" "6\r\n7\r\n8\r\n", 5, 0, 0, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.files.files["LUMORA.CLR"] = c.file;
        // No case expects 0xAA, so a colour that loading leaves unset is caught, also where 0 is
        // expected.
        s.frameColour = s.infoColour = s.helpLabelColour = s.titleBarColour = 0xAA;
        s.coloursChanged = false;

        issue::LoadColours(r);

        EXPECT_EQ(s.frameColour, c.frame);
        EXPECT_EQ(s.infoColour, c.info);
        EXPECT_EQ(s.helpLabelColour, c.label);
        EXPECT_EQ(s.titleBarColour, c.title);
        // Loading assigns the colours without marking them as changed by the user.
        EXPECT_FALSE(s.coloursChanged);
        EXPECT_EQ(t.files.OpenHandles(), 0u);
    }
}

TEST_F(ScreenTest, ColoursAreReadAndSavedInTheColourFileOfAnyLetterCase) {
    for (const std::string name : {"lumora.clr", "Lumora.Clr"}) {
        SCOPED_TRACE(name);
        // A new reader for each name keeps the first colour file from lying beside the second.
        testing_support::TestReader fresh;
        fresh.files.files["LUMORA.CFG"] = "catalogue";
        fresh.files.files[name] = "2\r\n3\r\n4\r\n5\r\n";
        issue::LoadColours(fresh.reader);
        EXPECT_EQ(fresh.state().titleBarColour, 5);

        // One colour is changed; the other three lines of the saved file must come from what was
        // just loaded.
        fresh.state().frameColour = 77;
        EXPECT_TRUE(issue::SaveColours(fresh.reader));
        // The same file, under its own name: never a second colour file beside it.
        const std::map<std::string, std::string> expected = {{"LUMORA.CFG", "catalogue"}, {name, "77\r\n3\r\n4\r\n5\r\n"}};
        EXPECT_EQ(fresh.files.files, expected);
    }
}

TEST_F(ScreenTest, LoadColoursStopsTheReaderOnABadFile) {
    struct Case {
        std::string_view name;
        std::string file;
        int code;
    } cases[] = {
        {"not a number", "1\r\n12a\r\n3\r\n4\r\n", 106},
        {"read fails", "1\r\n2\r\n3\r\n4\r\n", 100},
        {"cannot be opened", "1\r\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestReader fresh;
        fresh.files.files["LUMORA.CLR"] = c.file;
        // The expected code also picks the fault to arm. The file in the read case is well formed,
        // so its stop can come only from the fault; the case for 106 needs none, as its second
        // line is bad in itself.
        if (c.code == 100) fresh.files.failReadAt = 0;
        if (c.code == 5) fresh.files.failOpenNumber = 1;

        // RunUntilEnd catches the stop and returns it as a value, so the code and the file name
        // can be checked.
        const Ending end = RunUntilEnd([&] { issue::LoadColours(fresh.reader); });

        EXPECT_EQ(end.how, Ending::How::RunTimeStop);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.file, "LUMORA.CLR");
    }
}

TEST_F(ScreenTest, SaveColoursWritesFourDecimalLinesAndNothingElse) {
    struct Case {
        std::string_view name;
        std::uint8_t frame, info, label, title;
        std::string bytes;
    } cases[] = {
        {"defaults", 1, 14, 12, 79, "1\r\n14\r\n12\r\n79\r\n"},
        {"no leading zeros, full range", 0, 255, 100, 7, "0\r\n255\r\n100\r\n7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestReader fresh;
        fresh.files.files["LUMORA.CFG"] = "catalogue";
        // The old file has a fifth value, which must be gone after the save.
        fresh.files.files["LUMORA.CLR"] = "9\r\n9\r\n9\r\n9\r\n9\r\n";
        auto& st = fresh.state();
        st.frameColour = c.frame;
        st.infoColour = c.info;
        st.helpLabelColour = c.label;
        st.titleBarColour = c.title;

        EXPECT_TRUE(issue::SaveColours(fresh.reader));

        const std::map<std::string, std::string> expected = {{"LUMORA.CFG", "catalogue"}, {"LUMORA.CLR", c.bytes}};
        EXPECT_EQ(fresh.files.files, expected);
        EXPECT_EQ(fresh.files.OpenHandles(), 0u);
    }
}

TEST_F(ScreenTest, FailedSaveLeavesTheOldFileWholeAndNoOtherFile) {
    struct Case {
        std::string_view name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*arm)(testing_support::MemoryFileSystem&);
    } cases[] = {
        {"create fails", [](testing_support::MemoryFileSystem& f) { f.failCreate = true; }},
        {"write fails", [](testing_support::MemoryFileSystem& f) { f.failWriteNumber = 1; }},
        {"sync fails", [](testing_support::MemoryFileSystem& f) { f.failSync = true; }},
        {"rename fails", [](testing_support::MemoryFileSystem& f) { f.failRename = true; }},
    };
    for (const Case& c : cases) {
        // The empty name stands for no colour file at all; a failed save must not leave a new one
        // then.
        for (const std::string oldFile : {"LUMORA.CLR", "lumora.clr", ""}) {
            SCOPED_TRACE(testing::Message() << c.name << ", old file " << (oldFile.empty() ? "none" : oldFile));
            testing_support::TestReader fresh;
            fresh.files.files["LUMORA.CFG"] = "catalogue";
            if (!oldFile.empty()) fresh.files.files[oldFile] = "2\r\n3\r\n4\r\n5\r\n";
            const auto before = fresh.files.files;
            fresh.state().frameColour = 77;
            // Armed last, after the files are in place and copied, so the fault can hit nothing
            // but the save.
            c.arm(fresh.files);

            EXPECT_FALSE(issue::SaveColours(fresh.reader));

            // Compares names and contents together: neither a half-written temporary file nor the
            // new value 77 may remain.
            EXPECT_EQ(fresh.files.files, before);
            EXPECT_EQ(fresh.files.OpenHandles(), 0u);
        }
    }
}

}  // namespace
