// What a terminal sends for the keys typed, taken apart into the PC keys that make them: each
// key with the Shift, Ctrl and Alt held for it, named by SDL 1.2's key numbers, the way the
// emulator's keyboard takes them. Pure: fed bytes, never reading a terminal.
#pragma once

#include <SDL/SDL_keysym.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Held with a key.
enum KeyModifier : unsigned {
    shiftHeld = 1,
    ctrlHeld = 2,
    altHeld = 4,
};

// One key pressed and let go with `modifiers` held. `wayOut` is the reader's own chord, never a
// DOS key.
struct PcKeyStroke {
    SDLKey key = SDLK_UNKNOWN;
    unsigned modifiers = 0;
    bool wayOut = false;
    // The modifiers stay held for the stroke after this one (the digits of an Alt-keypad code).
    bool holdForNext = false;
    friend bool operator==(const PcKeyStroke&, const PcKeyStroke&) = default;
};

// The chord that ends the DOS program and its emulator: Ctrl-], which a terminal sends as the
// byte 1Dh (as telnet's escape). No DOS program of the period asks for it.
inline constexpr char wayOutByte = '\x1d';
inline constexpr std::string_view wayOutName = "Ctrl-]";

// The strokes that type the code page 437 character `character` on a US keyboard: its own key
// (with Shift for the upper row), or, for a character beyond ASCII, Alt held while its code is
// typed on the numeric keypad, as on a PC.
std::vector<PcKeyStroke> StrokesForCharacter(std::uint8_t character);

// Takes the terminal's bytes apart, across reads: an escape sequence cut between two reads is
// finished by the next. A lone ESC stays pending until more comes or Flush() is called (after
// a short wait with nothing more: the terminal sends a sequence at once).
class TerminalKeyDecoder {
public:
    std::vector<PcKeyStroke> Feed(std::string_view bytes);
    // The pending bytes as keys: a lone ESC as Esc, a cut sequence as the keys of its bytes.
    std::vector<PcKeyStroke> Flush();
    bool Pending() const { return !pending_.empty(); }

private:
    // Decodes the start of pending_; returns how many bytes it used (0: needs more).
    std::size_t DecodeOne(std::vector<PcKeyStroke>& out, bool final);
    std::size_t DecodeUtf8(std::vector<PcKeyStroke>& out, bool final) const;
    std::size_t DecodeSequence(std::vector<PcKeyStroke>& out, bool final) const;

    std::string pending_;
};

// One change of a key of the emulator's keyboard.
struct KeyChange {
    SDLKey key = SDLK_UNKNOWN;
    bool down = false;
    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

// The key changes that type `strokes` in order: each stroke's modifiers pressed before its key
// and let go after it (the left Shift, Ctrl and Alt), except that modifiers held for the next
// stroke too (`holdForNext`, the digits of an Alt-keypad code) stay down until it is done.
std::vector<KeyChange> KeyChangesOf(const std::vector<PcKeyStroke>& strokes);

}  // namespace platform
