// TAB expansion for --fix.
#include "check/tab_expansion.h"

namespace check {

std::string WithTabsExpanded(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\t') {
            // Always 1 to 8 blanks, so a TAB already on a stop moves a full step: column 5 gives
            // 3, column 8 gives 8.
            const std::size_t blanks = tabStop - column % tabStop;
            out.append(blanks, ' ');
            column += blanks;
            continue;
        }
        out += c;
        // CR LF resets twice, harmlessly.
        column = c == '\r' || c == '\n' ? 0 : column + 1;
    }
    return out;
}

}  // namespace check
