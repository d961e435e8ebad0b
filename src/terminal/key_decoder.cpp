// The key decoder: characters, function keys and bursts to 8-bit key codes.
#include "terminal/key_decoder.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
// Only for the function keys' numbers; nothing here talks to the terminal.
#include <curses.h>

#include "text/cp437.h"
#include "text/key_codes.h"

namespace platform {

namespace {

// A curses function key and the PC scan code that follows the 0.
struct ExtendedKey {
    int cursesKey;
    std::uint8_t scanCode;
};

// Four keys a row:
// clang-format off
constexpr ExtendedKey extendedKeys[] = {
    {KEY_F(1), key::f1},      {KEY_F(2), key::f2},       {KEY_F(3), key::f3},       {KEY_F(4), key::f4},
    {KEY_F(5), key::f5},      {KEY_F(6), key::f6},       {KEY_F(7), key::f7},       {KEY_F(8), key::f8},
    {KEY_F(9), key::f9},      {KEY_F(10), key::f10},     {KEY_HOME, key::home},     {KEY_UP, key::up},
    {KEY_PPAGE, key::pageUp}, {KEY_LEFT, key::left},     {KEY_RIGHT, key::right},   {KEY_END, key::end},
    {KEY_DOWN, key::down},    {KEY_NPAGE, key::pageDown}, {KEY_IC, key::insert},    {KEY_DC, key::del},
    // The keypad's corners, on terminals that tell them apart.
    {KEY_A1, key::home},      {KEY_A3, key::pageUp},     {KEY_C1, key::end},        {KEY_C3, key::pageDown},
};
// clang-format on

}  // namespace

bool KeyDecoder::SwallowedBySequence(char32_t character) {
    switch (escape_) {
    case Escape::afterEsc:
        // ESC ESC in one burst is the ESC key pressed twice: the first is a key, the second
        // may start a sequence of its own.
        if (character == key::escape) {
            Push(key::escape);
            return true;
        }
        escape_ = character == U'[' ? Escape::inCsi : character == U'O' ? Escape::inSs3 : Escape::none;
        return true;  // with ESC x (Alt and a key) the x goes too
    case Escape::inSs3: escape_ = Escape::none; return true;
    case Escape::inCsi:
        if (character >= 0x20 && character <= 0x3F) return true;  // parameters and intermediates
        escape_ = Escape::none;
        // The final byte ends the sequence; anything else was no sequence after all and is a
        // key of its own.
        return character >= 0x40 && character <= 0x7E;
    case Escape::none: return false;
    }
    return false;
}

void KeyDecoder::Character(char32_t character) {
    if (SwallowedBySequence(character)) return;
    if (character == key::escape) {
        escape_ = Escape::afterEsc;
        return;
    }
    if (character == 0) {
        // A bare 0 would swallow the next key as its scan code.
        Push(key::extendedPrefix);
        Push(key::ctrlAt);
        return;
    }
    if (const auto code = UnicodeToCp437(character)) Push(*code);
}

void KeyDecoder::FunctionKey(int functionKey) {
    const Escape before = escape_;
    escape_ = Escape::none;
    if (before == Escape::afterEsc) return;  // Alt with a function key
    if (functionKey == KEY_ENTER) {
        Push(key::enter);
        return;
    }
    if (functionKey == KEY_BACKSPACE) {
        Push(key::backspace);
        return;
    }
    for (const ExtendedKey& k : extendedKeys) {
        if (functionKey == k.cursesKey) {
            Push(key::extendedPrefix);
            Push(k.scanCode);
            return;
        }
    }
    // Any other key (F11, shifted keys, ...) has no code of its own and is dropped.
}

void KeyDecoder::EndOfBurst() {
    // An ESC that nothing followed at once is the ESC key: curses has already waited its escape
    // delay, or holds the rest of a sequence it did not know.
    if (escape_ == Escape::afterEsc) {
        escape_ = Escape::none;
        Push(key::escape);
    }
}

std::uint8_t KeyDecoder::TakeCode() {
    const std::uint8_t code = codes_.front();
    codes_.pop_front();
    return code;
}

}  // namespace platform
