// Colour facts read from terminfo through curses.
#include "terminal/colour_facts.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {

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
    TERMINAL* const before = cur_term;
    int found = 0;
    std::optional<ColourFacts> facts;
    if (setupterm(type.c_str(), STDOUT_FILENO, &found) == OK) {
        facts = LoadedColourFacts();
        del_curterm(cur_term);
    }
    set_curterm(before);
    return facts;
}

}  // namespace platform
