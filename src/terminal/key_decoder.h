// Turns what the curses library delivers from the keyboard into the reader's 8-bit key codes.
// Pure: it is fed characters, function keys and the end of each burst of input, and never
// touches the terminal.
#pragma once

#include <cstdint>
#include <deque>

namespace platform {

// Keys arrive from a terminal in bursts: everything one key press sends comes at once. curses
// gives a key it knows as a function key; a key it does not know (or Alt with a key) comes as
// ESC and the characters after it. The rules:
// - a character becomes its code page 437 code; one with no such code is dropped;
// - a known function key becomes 0 then its scan code (Enter and Backspace their characters);
//   any other function key is dropped;
// - an ESC that nothing follows within its burst is the ESC key; ESC ESC is the ESC key and
//   a new start;
// - ESC [ ... final, ESC O x (a sequence curses did not know) and ESC x (Alt and a key) are
//   dropped whole, as is Alt with a function key;
// - Ctrl-@ (character 0) becomes 0 then 3, as on the PC.
class KeyDecoder {
public:
    // A character, as wget_wch gives it with OK.
    void Character(char32_t character);
    // A function key, as wget_wch gives it with KEY_CODE_YES; never KEY_RESIZE, which is not a
    // key and leaves the decoder as it is.
    void FunctionKey(int functionKey);
    // Nothing more can be read without waiting.
    void EndOfBurst();

    bool HasCode() const { return !codes_.empty(); }
    // The oldest code not yet taken; requires HasCode().
    std::uint8_t TakeCode();

private:
    enum class Escape { none, afterEsc, inCsi, inSs3 };
    void Push(std::uint8_t code) { codes_.push_back(code); }
    // Whether `character` belongs to an escape sequence being dropped (and is dropped with it).
    bool SwallowedBySequence(char32_t character);

    std::deque<std::uint8_t> codes_;
    Escape escape_ = Escape::none;
};

}  // namespace platform
