// The info panel's layout: the frame below the text window and the fields inside it, in
// screen coordinates (column, row, 1-based). The main screen draws it, the colour keys redraw
// parts of it, the help screen labels it one row higher.
#pragma once

#include <cstddef>

namespace screen::panel {

struct Field {
    int column;
    int row;
    int width;  // the cells cleared before a value is written
};

// The frame: 77 cells wide from column 2, five rows from its top edge.
inline constexpr int frameColumn = 2;
inline constexpr std::size_t frameWidth = 77;
inline constexpr int frameRow = 20;      // the top edge on the main screen
inline constexpr int helpFrameRow = 19;  // the top edge on the help screen

// The help label " F1 Hjälp " in the top edge.
inline constexpr Field helpLabel{36, frameRow, 10};

// The fields, each cleared over its width before its value is written from its column.
inline constexpr Field author{4, 21, 38};  // the author's name, at most 37 characters
inline constexpr Field number{45, 21, 5};  // the entry number, right-aligned in 3
inline constexpr Field kind{54, 21, 9};    // "Extern" from column 54, "Text" and "Bild" from 55
inline constexpr Field clock{67, 21, 8};   // hh:mm:ss
inline constexpr Field title{4, 23, 74};   // the entry's title, at most 73 characters

inline constexpr int numberDigits = 3;
inline constexpr int kindTextColumn = kind.column + 1;

}  // namespace screen::panel
