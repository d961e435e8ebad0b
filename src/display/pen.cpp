// Pens: which of them show a cell alike, and the SGR codes that set them, joined.
#include "display/pen.h"

#include <algorithm>

namespace platform {

namespace {

// Whether `code` is "ESC [ params m", and its params.
bool SgrParameters(const std::string& code, std::string& parameters) {
    if (code.size() < 3 || code[0] != '\x1b' || code[1] != '[' || code.back() != 'm') return false;
    parameters = code.substr(2, code.size() - 3);
    return std::all_of(parameters.begin(), parameters.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; });
}

}  // namespace

std::string JoinedCodes(const std::vector<std::string>& codes) {
    std::string out;
    std::string joined;  // the params of the SGR codes met since the last other string
    auto flush = [&] {
        if (joined.empty()) return;
        out += "\x1b[" + joined + "m";
        joined.clear();
    };
    for (const std::string& code : codes) {
        std::string parameters;
        if (SgrParameters(code, parameters)) {
            // An empty list means 0, which must stay one when joined.
            joined += (joined.empty() ? "" : ";") + (parameters.empty() ? std::string("0") : parameters);
        } else {
            flush();
            out += code;
        }
    }
    flush();
    return out;
}

}  // namespace platform
