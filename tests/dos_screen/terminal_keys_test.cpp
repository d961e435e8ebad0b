// The PC keys behind what terminals send, and the key changes that type them.
#include "dos_screen/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/boundary_settings.h"

namespace {

using platform::altHeld;
using platform::ctrlHeld;
using platform::KeyChange;
using platform::PcKeyStroke;
using platform::shiftHeld;
using platform::TerminalKeyDecoder;

// Turns the bytes that a terminal sends into PC key strokes, and the strokes into the presses and
// releases that type them. Decode treats its bytes as the whole input by calling Feed and then
// Flush. Tests of input that arrives in pieces hold a decoder themselves, because it keeps an
// unfinished sequence from one Feed to the next. The last test reads a run's settings through a
// lookup function.
std::vector<PcKeyStroke> Decode(std::string_view bytes) {
    TerminalKeyDecoder decoder;
    std::vector<PcKeyStroke> strokes = decoder.Feed(bytes);
    // Feed holds back a lone escape, which might begin a sequence; only Flush turns it into a key.
    // What it returns was typed last and so goes at the end.
    const std::vector<PcKeyStroke> rest = decoder.Flush();
    strokes.insert(strokes.end(), rest.begin(), rest.end());
    return strokes;
}

TEST(TerminalKeys, EachSequenceIsItsPcKey) {
    struct Case {
        std::string_view name;
        std::string_view bytes;
        SDLKey key;
        unsigned modifiers;
    };
    // The number after the semicolon is 1 plus shift 1, alt 2 and ctrl 4, so "1;6" is ctrl and
    // shift. Function key numbers have gaps: F5 is 15 but F6 is 17, F10 is 21 but F11 is 23. For
    // rxvt, a small final letter means shift after [ and ctrl after O.
    const Case cases[] = {
        {"small letter", "a", SDLK_a, 0},
        {"capital letter", "Q", SDLK_q, shiftHeld},
        {"digit", "7", SDLK_7, 0},
        {"shifted symbol", "!", SDLK_1, shiftHeld},
        {"unshifted symbol", "/", SDLK_SLASH, 0},
        {"question mark", "?", SDLK_SLASH, shiftHeld},
        {"space", " ", SDLK_SPACE, 0},
        {"enter", "\r", SDLK_RETURN, 0},
        {"tab", "\t", SDLK_TAB, 0},
        {"backspace (DEL)", "\x7f", SDLK_BACKSPACE, 0},
        {"backspace (BS)", "\x08", SDLK_BACKSPACE, 0},
        {"ctrl-a", "\x01", SDLK_a, ctrlHeld},
        {"ctrl-z", "\x1a", SDLK_z, ctrlHeld},
        {"ctrl-backslash", "\x1c", SDLK_BACKSLASH, ctrlHeld},
        {"lone escape", "\x1b", SDLK_ESCAPE, 0},
        {"alt-x", "\x1bx", SDLK_x, altHeld},
        {"alt-capital-x", "\x1bX", SDLK_x, altHeld | shiftHeld},
        {"ctrl-alt-a", "\x1b\x01", SDLK_a, ctrlHeld | altHeld},
        {"up (CSI)", "\x1b[A", SDLK_UP, 0},
        {"down (SS3)", "\x1bOB", SDLK_DOWN, 0},
        {"right", "\x1b[C", SDLK_RIGHT, 0},
        {"left", "\x1b[D", SDLK_LEFT, 0},
        {"home (xterm)", "\x1b[H", SDLK_HOME, 0},
        {"end (SS3)", "\x1bOF", SDLK_END, 0},
        {"home (VT220)", "\x1b[1~", SDLK_HOME, 0},
        {"end (rxvt)", "\x1b[8~", SDLK_END, 0},
        {"insert", "\x1b[2~", SDLK_INSERT, 0},
        {"delete", "\x1b[3~", SDLK_DELETE, 0},
        {"page up", "\x1b[5~", SDLK_PAGEUP, 0},
        {"page down", "\x1b[6~", SDLK_PAGEDOWN, 0},
        {"f1 (SS3)", "\x1bOP", SDLK_F1, 0},
        {"f4 (SS3)", "\x1bOS", SDLK_F4, 0},
        {"f1 (VT220)", "\x1b[11~", SDLK_F1, 0},
        {"f5", "\x1b[15~", SDLK_F5, 0},
        {"f6", "\x1b[17~", SDLK_F6, 0},
        {"f10", "\x1b[21~", SDLK_F10, 0},
        {"f11", "\x1b[23~", SDLK_F11, 0},
        {"f12", "\x1b[24~", SDLK_F12, 0},
        {"f1 (Linux console)", "\x1b[[A", SDLK_F1, 0},
        {"f5 (Linux console)", "\x1b[[E", SDLK_F5, 0},
        {"shift-tab", "\x1b[Z", SDLK_TAB, shiftHeld},
        {"shift-up", "\x1b[1;2A", SDLK_UP, shiftHeld},
        {"ctrl-right", "\x1b[1;5C", SDLK_RIGHT, ctrlHeld},
        {"alt-left", "\x1b[1;3D", SDLK_LEFT, altHeld},
        {"ctrl-shift-home", "\x1b[1;6H", SDLK_HOME, ctrlHeld | shiftHeld},
        {"shift-f1", "\x1b[1;2P", SDLK_F1, shiftHeld},
        {"ctrl-f5", "\x1b[15;5~", SDLK_F5, ctrlHeld},
        {"alt-f4", "\x1b[1;3S", SDLK_F4, altHeld},
        {"ctrl-delete", "\x1b[3;5~", SDLK_DELETE, ctrlHeld},
        {"shift-up (rxvt)", "\x1b[a", SDLK_UP, shiftHeld},
        {"ctrl-up (rxvt)", "\x1bOa", SDLK_UP, ctrlHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PcKeyStroke> strokes = Decode(c.bytes);
        // ASSERT, because the lines below index the first stroke.
        ASSERT_EQ(strokes.size(), 1U);
        EXPECT_EQ(strokes[0].key, c.key);
        EXPECT_EQ(strokes[0].modifiers, c.modifiers);
        EXPECT_FALSE(strokes[0].wayOut);
    }
}

TEST(TerminalKeys, TheWayOutChordIsNoDosKey) {
    // Byte 1D is what a terminal sends for ctrl and ]. With an escape before it, it remains the
    // way out.
    for (const std::string_view bytes : {"\x1d", "\x1b\x1d"}) {
        const std::vector<PcKeyStroke> strokes = Decode(bytes);
        ASSERT_EQ(strokes.size(), 1U);
        EXPECT_TRUE(strokes[0].wayOut);
        // The stroke produces no key changes, so the DOS program never sees the chord.
        EXPECT_TRUE(platform::KeyChangesOf(strokes).empty());
    }
}

TEST(TerminalKeys, ASequenceCutBetweenReadsIsFinishedByTheNext) {
    TerminalKeyDecoder decoder;
    // Only the "a" comes out; the started sequence stays in the decoder.
    EXPECT_TRUE(decoder.Feed("a\x1b[2").size() == 1);
    EXPECT_TRUE(decoder.Pending());
    // The held "\x1b[2" and the new "1~" make "\x1b[21~", which is F10, and the "b" after it is a
    // key of its own.
    const std::vector<PcKeyStroke> strokes = decoder.Feed("1~b");
    ASSERT_EQ(strokes.size(), 2U);
    EXPECT_EQ(strokes[0].key, SDLK_F10);
    EXPECT_EQ(strokes[1].key, SDLK_b);
    EXPECT_FALSE(decoder.Pending());
}

TEST(TerminalKeys, ALoneEscapeWaitsForMoreAndAnEscapeBeforeAnotherIsItsOwnKey) {
    TerminalKeyDecoder decoder;
    // Nothing comes out yet, since the next read might bring the rest of a sequence.
    EXPECT_TRUE(decoder.Feed("\x1b").empty());
    const std::vector<PcKeyStroke> flushed = decoder.Flush();
    ASSERT_EQ(flushed.size(), 1U);
    EXPECT_EQ(flushed[0].key, SDLK_ESCAPE);

    // The first escape is not taken as alt for the arrow: the result is two strokes without
    // modifiers.
    const std::vector<PcKeyStroke> twice = Decode("\x1b\x1b[A");
    ASSERT_EQ(twice.size(), 2U);
    EXPECT_EQ(twice[0], (PcKeyStroke{SDLK_ESCAPE, 0}));
    EXPECT_EQ(twice[1], (PcKeyStroke{SDLK_UP, 0}));
}

TEST(TerminalKeys, SequencesOfNoKeyAndRunawayOnesAreDroppedWithoutLosingWhatFollows) {
    // An unknown final byte is no key; a sequence that never ends is taken byte by byte.
    EXPECT_EQ(Decode("\x1b[99~x"), (std::vector<PcKeyStroke>{{SDLK_x, 0}}));
    // Forty digits and no final byte. Only the first stroke is pinned, an escape; how the digits
    // come out is left open.
    const std::vector<PcKeyStroke> runaway = Decode("\x1b[" + std::string(40, '1'));
    ASSERT_FALSE(runaway.empty());
    EXPECT_EQ(runaway[0].key, SDLK_ESCAPE);
}

TEST(TerminalKeys, CharactersBeyondAsciiAreTypedAsAltWithTheirCodeOnTheKeypad) {
    // "ä" in UTF-8 is code page 437's 84h, 132.
    const std::vector<KeyChange> changes = platform::KeyChangesOf(Decode("\xc3\xa4"));
    // Alt stays down over all three digits, because letting it go is what completes the code.
    const std::vector<KeyChange> expected = {
        {SDLK_LALT, true}, {SDLK_KP1, true}, {SDLK_KP1, false}, {SDLK_KP3, true},
        {SDLK_KP3, false}, {SDLK_KP2, true}, {SDLK_KP2, false}, {SDLK_LALT, false},
    };
    EXPECT_EQ(changes, expected);
    // A character with no code page 437 form types nothing; what follows it still does.
    EXPECT_EQ(Decode("\xe2\x82\xacz"), (std::vector<PcKeyStroke>{{SDLK_z, 0}}));
}

TEST(TerminalKeys, ModifiersArePressedAroundTheirKeyAndLetGoInTurn) {
    const std::vector<KeyChange> changes =
        platform::KeyChangesOf({{SDLK_TAB, shiftHeld}, {SDLK_x, altHeld | ctrlHeld}});
    // Ctrl goes down before alt whatever order the flags are written in, and they are released in
    // reverse. Shift is up again before the next stroke begins, so it cannot change that key.
    const std::vector<KeyChange> expected = {
        {SDLK_LSHIFT, true}, {SDLK_TAB, true}, {SDLK_TAB, false}, {SDLK_LSHIFT, false}, {SDLK_LCTRL, true},
        {SDLK_LALT, true},   {SDLK_x, true},   {SDLK_x, false},   {SDLK_LALT, false},   {SDLK_LCTRL, false},
    };
    EXPECT_EQ(changes, expected);
}

TEST(BoundarySettings, AreReadFromTheEnvironmentAndBadNumbersCountNothing) {
    // The lookup takes the place of getenv and, like it, returns a null pointer for a name that is
    // not set.
    const auto settings = platform::BoundarySettingsFrom([](const char* name) -> const char* {
        const std::string_view n(name);
        if (n == "LUMORA_DOS_FRAME_FILE") return "/w/frame.ppm";
        if (n == "LUMORA_DOS_STILL_MS") return "500";
        if (n == "LUMORA_DOS_TIME_LIMIT_MS") return "12s";
        if (n == "LUMORA_DOS_ON_TERMINAL") return "1";
        return nullptr;
    });
    EXPECT_EQ(settings.frameFile, "/w/frame.ppm");
    // A name that is not set leaves an empty string.
    EXPECT_EQ(settings.fontsFile, "");
    EXPECT_EQ(settings.stillMilliseconds, 500);
    // "12s" is not read as 12: one character that is no digit makes the whole value count as 0.
    EXPECT_EQ(settings.timeLimitMilliseconds, 0);
    EXPECT_TRUE(settings.onTerminal);
}

}  // namespace
