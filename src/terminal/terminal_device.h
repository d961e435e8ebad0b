// The terminal device below curses: the locale its glyphs go out in, the size it starts at,
// and its foreground process group.
#pragma once

namespace platform {

// Glyphs go out in the locale's character set. A bare C locale usually means nothing was set
// up at all; terminals speak UTF-8, so that is taken rather than lose every glyph. Throws
// std::bad_alloc when the locale could not be loaded for want of memory.
void UseUtf8Locale();

// Whether curses would start at a size it cannot address: the terminal's own, or LINES and
// COLUMNS, which curses takes over it. It then starts at its description's size, and the real
// one is taken as soon as it is usable (CursesOutput::TakeSize).
bool StartSizeUnusable();

// The terminal's foreground process group back with the reader's. SIGTTOU is blocked
// meanwhile: asking from the background would stop the reader otherwise.
void TakeForeground();

}  // namespace platform
