// The pen a terminal writes with, whether two pens show a cell alike, and SGR codes joined
// into one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The colours and video attributes a terminal writes a cell with.
struct Pen {
    int foreground = -1;  // a colour number of the mode's palette; -1 the terminal's default
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Whether a cell that is to show `glyph` in `wanted` looks just the same written with `pen`.
// A blank (a space or a no-break space) that is neither underlined nor reversed shows nothing of
// its foreground, so in every colour mode any foreground and any boldness will do (bold is only
// a brighter or heavier foreground): the background, blink, underline and reverse must agree.
// Blink stays: a console may show a blinking cell's background brighter. Every other cell
// needs its own pen.
// Inline: the screen writer asks it of every cell it compares.
inline bool ShowsAlike(char32_t glyph, const Pen& wanted, const Pen& pen) {
    const bool blank = (glyph == U' ' || glyph == U'\u00A0') && !wanted.underline && !wanted.reverse;
    if (!blank) return wanted == pen;
    return wanted.background == pen.background && wanted.blink == pen.blink && wanted.underline == pen.underline &&
           wanted.reverse == pen.reverse;
}

// Joins SGR codes ("ESC [ params m") that follow each other in `codes` into one; any other
// string stays as it is. The description's own strings decide: only those of exactly that form
// are joined.
std::string JoinedCodes(const std::vector<std::string>& codes);

}  // namespace platform
