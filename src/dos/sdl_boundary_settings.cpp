// The library's settings and the key changes of a stroke.
#include "dos/sdl_boundary.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Accepts digits alone: a sign, a blank or a unit makes the whole text count 0, so "12ms" gives 0
// and not 12.
long PlainNumber(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Testing the size before multiplying keeps the value within even a 32-bit long:
        // 1000000009 is the largest number taken, 1000000010 gives 0.
        if (*c < '0' || *c > '9' || value > 100'000'000) return 0;
        value = value * 10 + (*c - '0');
    }
    return value;
}

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

constexpr std::array<std::pair<unsigned, SDLKey>, 3> modifierKeys{{
    {shiftHeld, SDLK_LSHIFT},
    {ctrlHeld, SDLK_LCTRL},
    {altHeld, SDLK_LALT},
}};

}  // namespace

BoundarySettings BoundarySettingsFrom(const std::function<const char*(const char*)>& get) {
    BoundarySettings settings;
    settings.frameFile = Text(get(frameFileVariable));
    settings.fontsFile = Text(get(fontsFileVariable));
    settings.stillMilliseconds = PlainNumber(get(stillVariable));
    settings.timeLimitMilliseconds = PlainNumber(get(timeLimitVariable));
    settings.keys = Text(get(keysVariable));
    settings.onTerminal = Text(get(onTerminalVariable)) == "1";
    return settings;
}

// Tracks in `held` which modifiers are down and emits only the differences. A lone Ctrl+Shift
// stroke gives Shift down, Ctrl down, key down, key up, Ctrl up, Shift up.
std::vector<KeyChange> KeyChangesOf(const std::vector<PcKeyStroke>& strokes) {
    std::vector<KeyChange> changes;
    unsigned held = 0;
    for (const PcKeyStroke& stroke : strokes) {
        // A skipped stroke leaves `held` as it is, so a modifier kept down for the next stroke
        // lasts across it.
        if (stroke.wayOut || stroke.key == SDLK_UNKNOWN) continue;
        // Modifiers this stroke lacks go up before its own go down, so the two sets never mix.
        for (const auto& [bit, key] : modifierKeys) {
            if ((held & bit) != 0 && (stroke.modifiers & bit) == 0) changes.push_back({key, false});
        }
        for (const auto& [bit, key] : modifierKeys) {
            if ((held & bit) == 0 && (stroke.modifiers & bit) != 0) changes.push_back({key, true});
        }
        held = stroke.modifiers;
        changes.push_back({stroke.key, true});
        changes.push_back({stroke.key, false});
        if (!stroke.holdForNext) {
            for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it) {
                if ((held & it->first) != 0) changes.push_back({it->second, false});
            }
            held = 0;
        }
    }
    // A last stroke with holdForNext would otherwise leave its modifiers down for good.
    for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it) {
        if ((held & it->first) != 0) changes.push_back({it->second, false});
    }
    return changes;
}

}  // namespace platform
