// The double-line frame glyphs of the info panel and the help box, as code page 437 bytes.
#pragma once

#include "text/cp437.h"

namespace screen::glyph {

using platform::operator""_cp437;

inline constexpr char topLeft = "╔"_cp437[0];
inline constexpr char topRight = "╗"_cp437[0];
inline constexpr char bottomLeft = "╚"_cp437[0];
inline constexpr char bottomRight = "╝"_cp437[0];
inline constexpr char horizontal = "═"_cp437[0];
inline constexpr char vertical = "║"_cp437[0];
inline constexpr char teeRight = "╠"_cp437[0];
inline constexpr char teeLeft = "╣"_cp437[0];
inline constexpr char teeDown = "╦"_cp437[0];
inline constexpr char teeUp = "╩"_cp437[0];
inline constexpr char thinHorizontal = "─"_cp437[0];

}  // namespace screen::glyph
