// The library's settings, read from its environment.
#include "dos_screen/boundary_settings.h"

namespace platform {

namespace {

long PlainNumber(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // The limit applies to the value before this digit, so ten digits can still pass, up to
        // 1000000009; anything larger counts 0.
        if (*c < '0' || *c > '9' || value > 100'000'000) return 0;
        value = value * 10 + (*c - '0');
    }
    return value;
}

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

// Text copies each string at once, so what `get` returns need not outlive its call.
BoundarySettings BoundarySettingsFrom(const std::function<const char*(const char*)>& get) {
    BoundarySettings settings;
    settings.frameFile = Text(get(frameFileVariable));
    settings.fontsFile = Text(get(fontsFileVariable));
    settings.stillMilliseconds = PlainNumber(get(stillVariable));
    settings.timeLimitMilliseconds = PlainNumber(get(timeLimitVariable));
    settings.keys = Text(get(keysVariable));
    // Exactly "1" turns this on; "true" or "01" leaves it off.
    settings.onTerminal = Text(get(onTerminalVariable)) == "1";
    return settings;
}

}  // namespace platform
