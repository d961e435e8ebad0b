// Code page 437 bytes as UTF-8, for the sample issue's programs that echo cp437 text.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// The UTF-8 form of code page 437 text. Printable ASCII and the tab stay as they are; the
// other control codes and the upper half become the glyphs a PC screen shows for them.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace demo
