// The one rule for every name and path a front prints on a terminal or in a report: bytes that
// a terminal would act on, or that would hide or reorder what is shown, are written as escapes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `bytes` with every printable ASCII character and every well-formed UTF-8 character that
// shows kept as it stands, and escaped:
// - C0 controls (ESC, BEL, ...), DEL, bytes that are no part of well-formed UTF-8 (a bare
//   0x9B among them) and each byte of a C1 control in UTF-8 (U+0080 to U+009F, "\xC2\x9B")
//   as "\xNN" (two capital hex digits);
// - the bidirectional controls (U+202A to
//   U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C), the invisible format characters
//   (U+200B to U+200D, U+2060 to U+2064, U+FEFF, U+00AD, U+180E, U+206A to U+206F, U+FFF9 to
//   U+FFFB, the tags U+E0000 to U+E007F) and the line and paragraph separators (U+2028,
//   U+2029) as "\u{XXXX}" (capital hex digits, at least four).
// A backslash stays as it is: DOS paths are full of them.
std::string QuotedForTerminal(std::string_view bytes);

}  // namespace platform
