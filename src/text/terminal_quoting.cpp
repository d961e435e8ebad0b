// Names made safe for a terminal: the set of characters that never go out as they stand.
#include "text/terminal_quoting.h"

#include <cstdint>
#include <cstdio>

#include "text/cp437.h"

namespace platform {

namespace {

// Whether the character acts on the terminal or on how the text around it is shown instead of
// showing itself.
bool Hidden(char32_t c) {
    return c == 0xAD || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

std::string QuotedForTerminal(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += bytes[i++];
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = byte >= 0x80 ? Utf8SequenceAt(bytes, i, codePoint) : 0;
        char escaped[16];
        if (length == 0 || (codePoint >= 0x80 && codePoint <= 0x9F)) {
            // A byte that is no UTF-8, or each byte of a C1 control's UTF-8 form.
            for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
                std::snprintf(escaped, sizeof escaped, "\\x%02X",
                              static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i + k])));
                out += escaped;
            }
            i += length == 0 ? 1 : length;
        } else if (Hidden(codePoint)) {
            std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(codePoint));
            out += escaped;
            i += length;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace platform
