// What of the last screen stays in the terminal after the end.
#include "terminal/kept_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CellScreen;
using platform::ColourMode;

// The wanted counts are the larger of the last written row and the row before the cursor: text on
// 2 with the cursor on 4 gives 3, text on 10 gives 10.
TEST(KeptScreen, KeepsTheRowsAboveTheCursorOrDownToTheLastWrittenRow) {
    struct Case {
        const char* name;
        // Rows count from 1; 0 stands for a screen without text.
        int textRow;
        int cursorRow;
        int kept;
    };
    const std::vector<Case> cases = {
        {"text above the cursor: the rows above the cursor", 2, 4, 3},
        {"text below the cursor: down to that row", 10, 4, 10},
        {"text on the cursor's row counts", 4, 4, 4},
        {"a blank screen with the cursor at the top: nothing", 0, 1, 0},
        {"text on the last row", 25, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen screen;
        if (c.textRow > 0) {
            screen.MoveCursor(1, c.textRow);
            screen.WriteText("x");
        }
        // Comes after the writing, which moves the cursor itself.
        screen.MoveCursor(1, c.cursorRow);
        EXPECT_EQ(platform::KeptRows(screen), c.kept);
    }
}

TEST(KeptScreen, TextDropsTrailingBlanksAndWhatTheModeHides) {
    CellScreen screen;
    screen.currentAttribute = 0x00;  // black on black
    screen.WriteText("dolt");
    screen.currentAttribute = 0x07;
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. Of the six bytes the last three, 0xFF, 0 and a space, count as trailing blanks and are
    // dropped.
    screen.WriteText(std::string("  \x01\xFF\0 ", 6));
    screen.MoveCursor(1, 2);
    screen.WriteText("Lumora");
    EXPECT_EQ(platform::KeptText(screen, 2, ColourMode::sixteen), "dolt  \u263A\nLumora\n");
    // The four hidden letters turn into blanks instead of vanishing, so with the two written
    // spaces six stand before the face and the columns hold.
    EXPECT_EQ(platform::KeptText(screen, 2, ColourMode::monochrome), "      \u263A\nLumora\n");
    EXPECT_EQ(platform::KeptText(screen, 0, ColourMode::sixteen), "");
}

}  // namespace
