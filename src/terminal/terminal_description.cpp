// What a terminal's description says of its colours, and the reasons one could not be had.
#include "terminal/terminal_description.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#undef columns
#undef lines
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A description of `type` in one of the places curses looks (its first letter, or that
// letter's hexadecimal code, as the folder) that exists but cannot be read: the file and the
// reason, or nothing when there is none.
std::optional<std::string> UnreadableDescription(const std::string& type) {
    if (type.empty() || type.find('/') != std::string::npos) return std::nullopt;
    std::vector<std::string> folders;
    const auto add = [&folders](const char* list) {
        if (list == nullptr) return;
        const std::string text(list);
        std::size_t start = 0;
        for (std::size_t colon = text.find(':');; colon = text.find(':', start)) {
            if (colon > start) folders.push_back(text.substr(start, colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    };
    add(std::getenv("TERMINFO"));
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
    add(std::getenv("TERMINFO_DIRS"));
    add("/etc/terminfo:/lib/terminfo:/usr/share/terminfo");
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(type[0]));
    for (const std::string& folder : folders) {
        for (const std::string& letter : {std::string(1, type[0]), std::string(hex)}) {
            const std::string file = folder + "/" + letter + "/" + type;
            if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), R_OK) != 0) {
                return file + ": " + std::strerror(errno);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::string WhyNoDescription(const std::string& type, int lookup) {
    const std::string setUp = "lumora: cannot set up the terminal: ";
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int probeError = errno;
    if (probe >= 0) close(probe);
    if (probe < 0 && (probeError == EMFILE || probeError == ENFILE)) {
        return setUp + "no file descriptor is left to read its description (too many open files)";
    }
    if (probe < 0 && probeError == ENOMEM) return setUp + "not enough memory";
    if (lookup < 0) return setUp + "the terminal database cannot be found";
    const std::optional<std::string> unreadable = UnreadableDescription(type);
    if (unreadable) return setUp + "the description of \"" + type + "\" cannot be read (" + *unreadable + ")";
    return "lumora: unknown terminal type \"" + type + "\"";
}

ColourFacts LoadedColourFacts() {
    ColourFacts facts;
    facts.colours = tigetnum("colors");
    facts.pairs = tigetnum("pairs");
    // RGB may be a flag, a number (bits per colour) or a string; any form means direct colour.
    const char* rgbString = tigetstr("RGB");
    facts.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 ||
                         (rgbString != nullptr && rgbString != reinterpret_cast<char*>(-1));
    facts.trueColourFlag = tigetflag("Tc") > 0;
    return facts;
}

std::optional<ColourFacts> LookUpColourFacts(const std::string& type) {
    KeptDescription kept = LookUpAndKeep(type);
    LetGo(kept);
    return kept.facts;
}

KeptDescription LookUpAndKeep(const std::string& type) {
    TERMINAL* const before = cur_term;
    KeptDescription kept{type, std::nullopt, nullptr};
    int found = 0;
    if (setupterm(type.c_str(), STDOUT_FILENO, &found) == OK) {
        kept.facts = LoadedColourFacts();
        kept.loaded = cur_term;
    }
    set_curterm(before);
    return kept;
}

void LetGo(KeptDescription& kept) {
    if (kept.loaded == nullptr) return;
    TERMINAL* const before = cur_term;
    del_curterm(kept.loaded);
    kept.loaded = nullptr;
    set_curterm(before);
}

int LookupError(const std::string& type) {
    TERMINAL* const before = cur_term;
    int lookup = 0;
    if (setupterm(type.c_str(), STDOUT_FILENO, &lookup) == OK) {
        del_curterm(cur_term);
        lookup = 1;
    }
    set_curterm(before);
    return lookup;
}

int FewestExpandedBytes(std::string_view format) {
    if (format.find("%?") != std::string_view::npos || format.find('$') != std::string_view::npos) return 0;
    int fewest = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            ++fewest;
            continue;
        }
        if (++i >= format.size()) break;
        const char code = format[i];
        if (code == '%') {
            ++fewest;
        } else if (code == 'p' || code == 'P' || code == 'g') {
            ++i;  // %p1, %Pa, %ga: a push or a variable, no output
        } else if (code == '\'') {
            i += 2;  // %'c': a constant
        } else if (code == '{') {
            i = format.find('}', i);  // %{nn}: a constant
            if (i == std::string_view::npos) break;
        } else {
            // %[[:]flags][width[.precision]][doxXsc]: a number gives a digit at least, unless a
            // precision lets a zero give none; a character or a string may give nothing. Any
            // other code is an operator (%+, %i, ...), which gives nothing.
            std::size_t end = i;
            const std::string_view flags = code == ':' ? "-+# " : "# ";
            if (code == ':') ++end;
            while (end < format.size() && flags.find(format[end]) != std::string_view::npos) ++end;
            bool precision = false;
            while (end < format.size() && ((format[end] >= '0' && format[end] <= '9') || format[end] == '.')) {
                precision = precision || format[end] == '.';
                ++end;
            }
            const bool conversion =
                end < format.size() && std::string_view("doxXsc").find(format[end]) != std::string_view::npos;
            if (!conversion && code == ':') return 0;
            if (conversion) {
                if (!precision && std::string_view("doxX").find(format[end]) != std::string_view::npos) ++fewest;
                i = end;
            }
        }
    }
    return fewest;
}

}  // namespace platform
