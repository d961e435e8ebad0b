// Code page 437 glyphs and the compile-time conversion of the program's texts.
#include "text/cp437.h"

#include <gtest/gtest.h>

using platform::operator""_cp437;

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    // Byte 0 is left out because it shows as a space too, and a space has to convert back to 0x20,
    // which is checked after the loop.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x20) continue;
        SCOPED_TRACE(b);
        auto back = platform::UnicodeToCp437(platform::cp437ToUnicode[static_cast<std::size_t>(b)]);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, b);
    }
    EXPECT_EQ(platform::UnicodeToCp437(U' '), 0x20);
}

TEST(Cp437, ControlRangeShowsGlyphs) {
    EXPECT_EQ(platform::Cp437ToUtf8("\x01\x18\x19\x1A\x1B\x7F"), "☺↑↓→←⌂");
    // The explicit length keeps the leading zero byte, at which a plain literal would end.
    EXPECT_EQ(platform::Cp437ToUtf8(std::string_view("\0\xFF", 2)), " \u00A0");
}

TEST(Cp437, TypedLettersAndUnknownCharacters) {
    EXPECT_EQ(platform::UnicodeToCp437(U'ä'), 0x84);
    EXPECT_EQ(platform::UnicodeToCp437(U'ö'), 0x94);
    EXPECT_EQ(platform::UnicodeToCp437(U'å'), 0x86);
    EXPECT_EQ(platform::UnicodeToCp437(U'Ä'), 0x8E);
    EXPECT_EQ(platform::UnicodeToCp437(U'Ö'), 0x99);
    EXPECT_EQ(platform::UnicodeToCp437(U'Å'), 0x8F);
    // The control character gives the same byte as the glyph shown for it.
    EXPECT_EQ(platform::UnicodeToCp437(U'\x03'), 0x03);  // Ctrl-C is a key
    EXPECT_FALSE(platform::UnicodeToCp437(U'€').has_value());
}

TEST(Cp437, LiteralsConvertWhenCompiled) {
    constexpr std::string_view label = " F1 Hjälp "_cp437;
    // The ä is two bytes in UTF-8 but one here, so ten characters make ten bytes and ä sits at
    // index 6.
    static_assert(label.size() == 10);
    static_assert(label[6] == '\x84');
    EXPECT_EQ("╔═╗"_cp437, "\xC9\xCD\xBB");
}
