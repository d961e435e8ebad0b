// The fewest bytes a parameterised string of a description expands to: never more than curses'
// own expansion gives for any parameters of a screen's moves.
#include <gtest/gtest.h>

#ifndef NCURSES_WIDECHAR
// Has to be set before curses.h is read, unless the build already defines it.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

#include <string>

#include "terminal/terminal_description.h"

namespace {

TEST(FewestExpandedBytes, CountsLiteralsAndADigitPerNumberAndNeverMoreThanTiparmGives) {
    struct Case {
        const char* name;
        const char* format;
        // A lower bound, not an exact length. For cup it is the four literals ESC, [, ; and H plus
        // a digit for each number, 6. Padding or a conditional brings the whole answer down to 0,
        // which is still a true bound.
        int fewest;
    };
    const Case cases[] = {
        {"xterm's cup", "\x1b[%i%p1%d;%p2%dH", 6},
        {"xterm's hpa", "\x1b[%i%p1%dG", 4},
        {"characters with an offset", "\x1b=%p1%' '%+%c%p2%' '%+%c", 2},
        {"a constant and an operator", "\x1b[%p1%{8}%+%dH", 4},
        {"a width gives at least a digit", "\x1b[%p1%02d;%p2%03dH", 6},
        {"a precision may give no digit", "\x1b[%p1%.0dH", 3},
        {"flags after a colon", "%p1%:-3d|", 2},
        {"a percent sign", "%%%p1%d", 2},
        {"a conditional may leave text out", "%?%p1%{0}%=%t\x1b[H%e\x1b[%p1%dH%;", 0},
        {"padding is not counted", "\x1b[%i%p1%d;%p2%dH$<5>", 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::FewestExpandedBytes(c.format), c.fewest);
        // The parameters of a screen with 25 rows and 80 columns, from 0. At 0,0 the %i of cup
        // makes both 1, and the expansion is exactly the 6 bytes of the bound.
        for (int a = 0; a < 25; ++a) {
            for (int b = 0; b < 80; ++b) {
                // The result lies in a buffer that the next tiparm call may overwrite, so it is
                // measured within this round.
                const char* expanded = tiparm(c.format, a, b);
                // Has to stop the test, since a std::string cannot be made from null.
                ASSERT_NE(expanded, nullptr);
                ASSERT_GE(std::string(expanded).size(), static_cast<std::size_t>(c.fewest)) << a << "," << b;
            }
        }
    }
}

}  // namespace
