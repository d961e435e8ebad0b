// The PC keys behind a terminal's bytes: characters by a US keyboard's layout, escape sequences
// by what xterm, the VT220, rxvt and the Linux console send.
#include "dos_screen/terminal_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "text/cp437.h"

namespace platform {

namespace {

constexpr std::uint8_t escape = 0x1b;

// The key and Shift state that type each printable ASCII character on a US keyboard.
struct CharacterKey {
    char character;
    SDLKey key;
    bool shift;
};
constexpr std::array<CharacterKey, 21> shiftedSymbols = {{
    {'!', SDLK_1, true},           {'@', SDLK_2, true},
    {'#', SDLK_3, true},           {'$', SDLK_4, true},
    {'%', SDLK_5, true},           {'^', SDLK_6, true},
    {'&', SDLK_7, true},           {'*', SDLK_8, true},
    {'(', SDLK_9, true},           {')', SDLK_0, true},
    {'_', SDLK_MINUS, true},       {'+', SDLK_EQUALS, true},
    {'{', SDLK_LEFTBRACKET, true}, {'}', SDLK_RIGHTBRACKET, true},
    {'|', SDLK_BACKSLASH, true},   {':', SDLK_SEMICOLON, true},
    {'"', SDLK_QUOTE, true},       {'<', SDLK_COMMA, true},
    {'>', SDLK_PERIOD, true},      {'?', SDLK_SLASH, true},
    {'~', SDLK_BACKQUOTE, true},
}};

std::optional<PcKeyStroke> AsciiStroke(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return PcKeyStroke{static_cast<SDLKey>(SDLK_a + (c - 'a')), 0};
    if (c >= 'A' && c <= 'Z') return PcKeyStroke{static_cast<SDLKey>(SDLK_a + (c - 'A')), shiftHeld};
    if (c >= '0' && c <= '9') return PcKeyStroke{static_cast<SDLKey>(SDLK_0 + (c - '0')), 0};
    switch (c) {
    case ' ': return PcKeyStroke{SDLK_SPACE, 0};
    case '-': return PcKeyStroke{SDLK_MINUS, 0};
    case '=': return PcKeyStroke{SDLK_EQUALS, 0};
    case '[': return PcKeyStroke{SDLK_LEFTBRACKET, 0};
    case ']': return PcKeyStroke{SDLK_RIGHTBRACKET, 0};
    case '\\': return PcKeyStroke{SDLK_BACKSLASH, 0};
    case ';': return PcKeyStroke{SDLK_SEMICOLON, 0};
    case '\'': return PcKeyStroke{SDLK_QUOTE, 0};
    case ',': return PcKeyStroke{SDLK_COMMA, 0};
    case '.': return PcKeyStroke{SDLK_PERIOD, 0};
    case '/': return PcKeyStroke{SDLK_SLASH, 0};
    case '`': return PcKeyStroke{SDLK_BACKQUOTE, 0};
    default: break;
    }
    for (const CharacterKey& symbol : shiftedSymbols) {
        if (static_cast<std::uint8_t>(symbol.character) == c) return PcKeyStroke{symbol.key, shiftHeld};
    }
    return std::nullopt;
}

// A control byte as the key a terminal makes it from: Enter, Tab, Backspace and Esc are their
// own keys (a terminal sends Ctrl-M, Ctrl-I, Ctrl-H and Ctrl-[ as the same bytes), the others
// Ctrl with a letter or symbol key.
std::optional<PcKeyStroke> ControlStroke(std::uint8_t c) {
    switch (c) {
    case '\r':
    case '\n': return PcKeyStroke{SDLK_RETURN, 0};
    case '\t': return PcKeyStroke{SDLK_TAB, 0};
    case 0x08:
    case 0x7f: return PcKeyStroke{SDLK_BACKSPACE, 0};
    case escape: return PcKeyStroke{SDLK_ESCAPE, 0};
    case 0x00: return PcKeyStroke{SDLK_2, ctrlHeld};  // Ctrl-@ (Ctrl-Space on most terminals)
    case 0x1c: return PcKeyStroke{SDLK_BACKSLASH, ctrlHeld};
    case 0x1e: return PcKeyStroke{SDLK_6, ctrlHeld};
    case 0x1f: return PcKeyStroke{SDLK_MINUS, ctrlHeld};
    default: break;
    }
    if (c >= 0x01 && c <= 0x1a) return PcKeyStroke{static_cast<SDLKey>(SDLK_a + (c - 1)), ctrlHeld};
    return std::nullopt;
}

// The key of a single byte (a character or a control byte), with `extra` modifiers held too.
std::optional<PcKeyStroke> ByteStroke(std::uint8_t c, unsigned extra) {
    if (c == static_cast<std::uint8_t>(wayOutByte)) return PcKeyStroke{SDLK_UNKNOWN, 0, true};
    std::optional<PcKeyStroke> stroke = c < 0x20 || c == 0x7f ? ControlStroke(c) : AsciiStroke(c);
    if (stroke) stroke->modifiers |= extra;
    return stroke;
}

// The modifiers of xterm's parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt).
unsigned ModifiersOfParameter(int parameter) {
    if (parameter < 2) return 0;
    const int bits = parameter - 1;
    unsigned modifiers = 0;
    if ((bits & 1) != 0) modifiers |= shiftHeld;
    if ((bits & (2 | 8)) != 0) modifiers |= altHeld;
    if ((bits & 4) != 0) modifiers |= ctrlHeld;
    return modifiers;
}

// The key of a final letter after CSI or SS3: the cursor keys, Home, End, F1-F4, the Linux
// console's F1-F5 (after "CSI ["), Shift-Tab.
std::optional<SDLKey> KeyOfFinal(char final) {
    switch (final) {
    case 'A': return SDLK_UP;
    case 'B': return SDLK_DOWN;
    case 'C': return SDLK_RIGHT;
    case 'D': return SDLK_LEFT;
    case 'H': return SDLK_HOME;
    case 'F': return SDLK_END;
    case 'E': return SDLK_KP5;  // the keypad's middle key
    case 'P': return SDLK_F1;
    case 'Q': return SDLK_F2;
    case 'R': return SDLK_F3;
    case 'S': return SDLK_F4;
    default: return std::nullopt;
    }
}

// The key of "CSI n ~" (VT220 and xterm).
std::optional<SDLKey> KeyOfTilde(int n) {
    switch (n) {
    case 1:
    case 7: return SDLK_HOME;
    case 2: return SDLK_INSERT;
    case 3: return SDLK_DELETE;
    case 4:
    case 8: return SDLK_END;
    case 5: return SDLK_PAGEUP;
    case 6: return SDLK_PAGEDOWN;
    case 11: return SDLK_F1;
    case 12: return SDLK_F2;
    case 13: return SDLK_F3;
    case 14: return SDLK_F4;
    case 15: return SDLK_F5;
    case 17: return SDLK_F6;
    case 18: return SDLK_F7;
    case 19: return SDLK_F8;
    case 20: return SDLK_F9;
    case 21: return SDLK_F10;
    case 23: return SDLK_F11;
    case 24: return SDLK_F12;
    // rxvt's Shift-F1 ... Shift-F10 come as F11 ... F20 (25 26 28 29 31 32 33 34)
    default: return std::nullopt;
    }
}

// The code point of the UTF-8 character of `length` bytes at the start of `bytes`; 0xFFFD for
// a malformed one (which has no code page 437 form).
char32_t DecodeUtf8Character(std::string_view bytes, std::size_t length) {
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    if (length == 1) return 0xFFFD;
    char32_t code = first & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        if ((next & 0xc0) != 0x80) return 0xFFFD;
        code = (code << 6) | (next & 0x3f);
    }
    return code;
}

// The key of a whole sequence: `introducer` '[' (CSI) or 'O' (SS3), its numbers, its final byte.
std::optional<PcKeyStroke> SequenceStroke(char introducer, const std::vector<int>& parameters, char finalByte) {
    const unsigned modifiers = ModifiersOfParameter(parameters.size() > 1 ? parameters[1] : 0) |
                               (introducer == 'O' ? ModifiersOfParameter(parameters[0]) : 0);
    if (finalByte == '~') {
        if (const std::optional<SDLKey> key = KeyOfTilde(parameters[0])) return PcKeyStroke{*key, modifiers};
        return std::nullopt;
    }
    if (finalByte == 'Z') return PcKeyStroke{SDLK_TAB, shiftHeld | modifiers};
    // rxvt's Shift with a cursor key (CSI a ... d) and Ctrl with one (SS3 a ... d).
    if (finalByte >= 'a' && finalByte <= 'd') {
        const std::array<SDLKey, 4> keys{SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT};
        return PcKeyStroke{keys[static_cast<std::size_t>(finalByte - 'a')], introducer == '[' ? shiftHeld : ctrlHeld};
    }
    if (finalByte == 'M' && introducer == 'O') return PcKeyStroke{SDLK_KP_ENTER, modifiers};
    if (const std::optional<SDLKey> key = KeyOfFinal(finalByte)) return PcKeyStroke{*key, modifiers};
    return std::nullopt;
}

// The left Shift, Ctrl and Alt, in the order they are pressed.
constexpr std::array<std::pair<unsigned, SDLKey>, 3> modifierKeys{{
    {shiftHeld, SDLK_LSHIFT},
    {ctrlHeld, SDLK_LCTRL},
    {altHeld, SDLK_LALT},
}};

}  // namespace

std::vector<PcKeyStroke> StrokesForCharacter(std::uint8_t character) {
    if (character < 0x80) {
        if (const std::optional<PcKeyStroke> stroke = ByteStroke(character, 0); stroke && !stroke->wayOut) {
            return {*stroke};
        }
        return {};
    }
    // Alt held, the code's digits on the keypad, Alt let go: the PC's BIOS types the character.
    std::vector<PcKeyStroke> strokes;
    const std::string digits = std::to_string(character);
    for (const char digit : digits) {
        strokes.push_back({static_cast<SDLKey>(SDLK_KP0 + (digit - '0')), altHeld, false, true});
    }
    strokes.back().holdForNext = false;
    return strokes;
}

std::vector<PcKeyStroke> TerminalKeyDecoder::Feed(std::string_view bytes) {
    pending_ += bytes;
    std::vector<PcKeyStroke> out;
    while (!pending_.empty()) {
        const std::size_t used = DecodeOne(out, false);
        if (used == 0) break;
        pending_.erase(0, used);
    }
    return out;
}

std::vector<PcKeyStroke> TerminalKeyDecoder::Flush() {
    std::vector<PcKeyStroke> out;
    while (!pending_.empty()) {
        const std::size_t used = DecodeOne(out, true);
        pending_.erase(0, used == 0 ? 1 : used);
    }
    return out;
}

std::size_t TerminalKeyDecoder::DecodeOne(std::vector<PcKeyStroke>& out, bool final) {
    const auto first = static_cast<std::uint8_t>(pending_[0]);
    if (first >= 0x80) return DecodeUtf8(out, final);
    if (first != escape) {
        if (const std::optional<PcKeyStroke> stroke = ByteStroke(first, 0)) out.push_back(*stroke);
        return 1;
    }
    if (pending_.size() == 1) {
        if (!final) return 0;
        out.push_back({SDLK_ESCAPE, 0});
        return 1;
    }
    const char second = pending_[1];
    if (second == '[' || second == 'O') return DecodeSequence(out, final);
    // ESC before a key is Alt with it (xterm's metaSendsEscape, every terminal's default).
    if (second == static_cast<char>(escape)) {
        out.push_back({SDLK_ESCAPE, 0});
        return 1;
    }
    if (const std::optional<PcKeyStroke> stroke = ByteStroke(static_cast<std::uint8_t>(second), altHeld)) {
        out.push_back(stroke->wayOut ? PcKeyStroke{SDLK_UNKNOWN, 0, true} : *stroke);
    }
    return 2;
}

std::size_t TerminalKeyDecoder::DecodeUtf8(std::vector<PcKeyStroke>& out, bool final) const {
    // The character's code page 437 form, typed; one with none is dropped.
    const auto first = static_cast<std::uint8_t>(pending_[0]);
    const std::size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
    if (pending_.size() < length) return final ? pending_.size() : 0;
    const std::optional<std::uint8_t> byte = UnicodeToCp437(DecodeUtf8Character(pending_, length));
    if (byte) {
        const std::vector<PcKeyStroke> strokes = StrokesForCharacter(*byte);
        out.insert(out.end(), strokes.begin(), strokes.end());
    }
    return length;
}

std::size_t TerminalKeyDecoder::DecodeSequence(std::vector<PcKeyStroke>& out, bool final) const {
    // CSI or SS3: parameters (digits and ';'), then one final byte.
    const char second = pending_[1];
    std::size_t at = 2;
    const bool linuxFunction = second == '[' && at < pending_.size() && pending_[at] == '[';
    if (linuxFunction) ++at;  // the Linux console's F1-F5: ESC [ [ A ... E
    std::vector<int> parameters{0};
    while (at < pending_.size() && ((pending_[at] >= '0' && pending_[at] <= '9') || pending_[at] == ';')) {
        if (pending_[at] == ';') {
            parameters.push_back(0);
        } else if (parameters.back() < 10000) {
            parameters.back() = parameters.back() * 10 + (pending_[at] - '0');
        }
        ++at;
    }
    if (at >= pending_.size()) {
        if (!final && at < 32) return 0;
        // Cut short, or far too long to be a key: Esc, and the rest as the keys of its bytes.
        out.push_back({SDLK_ESCAPE, 0});
        return 1;
    }
    const char finalByte = pending_[at];
    if (linuxFunction) {
        if (finalByte >= 'A' && finalByte <= 'E') out.push_back({static_cast<SDLKey>(SDLK_F1 + (finalByte - 'A')), 0});
    } else if (const std::optional<PcKeyStroke> stroke = SequenceStroke(second, parameters, finalByte)) {
        out.push_back(*stroke);
    }
    return at + 1;
}

std::vector<KeyChange> KeyChangesOf(const std::vector<PcKeyStroke>& strokes) {
    std::vector<KeyChange> changes;
    unsigned held = 0;
    for (const PcKeyStroke& stroke : strokes) {
        if (stroke.wayOut || stroke.key == SDLK_UNKNOWN) continue;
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
    for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it) {
        if ((held & it->first) != 0) changes.push_back({it->second, false});
    }
    return changes;
}

}  // namespace platform
