// The key decoder, fed as curses would feed it: characters, function keys, ends of bursts.
#include "terminal/key_decoder.h"

#ifndef NCURSES_WIDECHAR
// Has to come before curses.h, which declares its wide-character functions only when asked. The
// guard leaves a definition from the build alone.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One thing curses delivers: a character, a function key, or the end of a burst.
struct Input {
    // The value counts for the first two types; an end carries none.
    enum class Type { character, function, end } type;
    int value = 0;
};

Input Char(char32_t c) { return {Input::Type::character, static_cast<int>(c)}; }
Input Fn(int key) { return {Input::Type::function, key}; }
const Input End{Input::Type::end};

// The characters of `text` as one burst.
std::vector<Input> Burst(const std::u32string& text) {
    std::vector<Input> inputs;
    for (const char32_t c : text) inputs.push_back(Char(c));
    // Closes the burst, which is what settles an ESC still waiting for more.
    inputs.push_back(End);
    return inputs;
}

std::vector<int> Decode(const std::vector<Input>& inputs) {
    // A new decoder for every case, so no half-read sequence passes from one to the next. Its
    // codes are taken after each input, so an input that gives none shows as a gap and does not
    // block the others.
    platform::KeyDecoder decoder;
    std::vector<int> codes;
    for (const Input& input : inputs) {
        switch (input.type) {
        case Input::Type::character: decoder.Character(static_cast<char32_t>(input.value)); break;
        case Input::Type::function: decoder.FunctionKey(input.value); break;
        case Input::Type::end: decoder.EndOfBurst(); break;
        }
        while (decoder.HasCode()) codes.push_back(decoder.TakeCode());
    }
    return codes;
}

struct DecoderCase {
    const char* name;
    std::vector<Input> inputs;
    // A function key gives two codes, 0 and then its own: F1 is 0, 0x3B and F10 is 0, 0x44. A 0
    // therefore announces a second code, which is why Ctrl-@ comes as 0 and 3.
    std::vector<int> codes;
};

std::vector<Input> Join(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Most of the cases turn on what follows an ESC. In ESC [ 1 ; 5 A x the sequence runs up to its
// final letter A, and x alone is left. In ESC [ 1 ä the ä cannot belong to a sequence, so what was
// gathered is dropped and ä gives 0x84. A second ESC makes the first a key and may itself begin a
// sequence. The end of a burst makes a waiting ESC a key, so [ and A arriving later are ordinary
// characters.
TEST(KeyDecoder, TurnsWhatCursesDeliversIntoTheReadersCodes) {
    const std::vector<DecoderCase> cases = {
        {"a letter", Burst(U"a"), {'a'}},
        {"a typed letter outside ASCII becomes code page 437", Burst(U"ä"), {0x84}},
        {"a character code page 437 lacks is dropped", Burst(U"\u4E2Dx"), {'x'}},
        {"control characters are keys", Burst(U"\x03\x09\x0D"), {3, 9, 13}},
        {"Ctrl-@ is 0 then 3, never a bare 0", Burst(std::u32string(1, U'\0') + U"a"), {0, 3, 'a'}},
        {"F1 and F10", {Fn(KEY_F(1)), Fn(KEY_F(10)), End}, {0, 0x3B, 0, 0x44}},
        {"cursor and page keys",
         {Fn(KEY_HOME), Fn(KEY_UP), Fn(KEY_PPAGE), Fn(KEY_LEFT), Fn(KEY_RIGHT), Fn(KEY_END), Fn(KEY_DOWN),
          Fn(KEY_NPAGE), Fn(KEY_IC), Fn(KEY_DC), End},
         {0, 0x47, 0, 0x48, 0, 0x49, 0, 0x4B, 0, 0x4D, 0, 0x4F, 0, 0x50, 0, 0x51, 0, 0x52, 0, 0x53}},
        {"the keypad's corners", {Fn(KEY_A1), Fn(KEY_A3), Fn(KEY_C1), Fn(KEY_C3), End}, {0, 0x47, 0, 0x49, 0, 0x4F, 0, 0x51}},
        {"Enter and Backspace as function keys are their characters", {Fn(KEY_ENTER), Fn(KEY_BACKSPACE), End}, {13, 8}},
        {"a function key without a code is dropped", {Fn(KEY_F(11)), Fn(KEY_SLEFT), Char(U'a'), End}, {'a'}},
        {"a lone ESC is the ESC key once its burst ends", Burst(U"\x1B"), {27}},
        {"nothing comes of an ESC before its burst ends", {Char(U'\x1B')}, {}},
        {"ESC ESC is two ESC keys", Burst(U"\x1B\x1B"), {27, 27}},
        {"ESC then a sequence: the first is a key", Burst(U"\x1B\x1B[A"), {27}},
        {"an unknown CSI sequence is dropped whole", Burst(U"\x1B[1;5Ax"), {'x'}},
        {"an unknown SS3 sequence is dropped whole", Burst(U"\x1BOPx"), {'x'}},
        {"Alt and a letter is dropped, letter and all", Burst(U"\x1Bxy"), {'y'}},
        {"Alt and a function key is dropped", {Char(U'\x1B'), Fn(KEY_LEFT), Char(U'a'), End}, {'a'}},
        {"a CSI broken off by a character of no sequence keeps that character", Burst(U"\x1B[1ä"), {0x84}},
        {"a CSI broken off by ESC starts again", Burst(U"\x1B[1\x1B"), {27}},
        {"ESC ends with its burst: what comes later is a key", Join(Burst(U"\x1B"), Burst(U"[A")), {27, '[', 'A'}},
        {"keys after a sequence are keys", Burst(U"\x1B[Aab"), {'a', 'b'}},
    };
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.inputs), c.codes);
    }
}

// Puts in three keys before taking any code, unlike Decode, to show that codes queue up. The two
// codes of F1 have to stay together between the letters, and plain keys need no end of burst to
// come out.
TEST(KeyDecoder, GivesCodesInTheOrderTheyCame) {
    platform::KeyDecoder decoder;
    EXPECT_FALSE(decoder.HasCode());
    decoder.Character(U'a');
    decoder.FunctionKey(KEY_F(1));
    decoder.Character(U'b');
    std::vector<int> codes;
    while (decoder.HasCode()) codes.push_back(decoder.TakeCode());
    EXPECT_EQ(codes, (std::vector<int>{'a', 0, 0x3B, 'b'}));
}

}  // namespace
