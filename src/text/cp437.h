// Code page 437: the 256 glyphs as Unicode, and compile-time conversion of UTF-8 literals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of every code page 437 byte. The control range 0x01-0x1F and 0x7F show
// their glyphs (☺ … ⌂), 0x00 shows as a blank and 0xFF as a no-break space.
// Laid out by hand, eight or sixteen a row as the code page is drawn:
// clang-format off
inline constexpr std::array<char32_t, 256> cp437ToUnicode = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0',  U'1', U'2', U'3', U'4', U'5', U'6', U'7',  U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@',  U'A', U'B', U'C', U'D', U'E', U'F', U'G',  U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P',  U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`',  U'a', U'b', U'c', U'd', U'e', U'f', U'g',  U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p',  U'q', U'r', U's', U't', U'u', U'v', U'w',  U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// The code page 437 byte for a Unicode code point. Printable ASCII maps to itself; the control
// glyphs (☺ …) map back to their bytes; code points with no code page 437 form give nothing.
// Typed control characters (below 0x20 and 0x7F) are keys and map to themselves.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);
// The bytes AppendUtf8 appends for `cp`.
constexpr std::size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// The length of the well-formed UTF-8 sequence of two to four bytes at `i` of `bytes` (no
// overlong form, no surrogate, at most U+10FFFF), with its code point in `codePoint`; 0 when
// none starts there. Requires i < bytes.size().
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& codePoint);

// The UTF-8 text of a code page 437 byte string (for dumps and messages).
std::string Cp437ToUtf8(std::string_view cp437);

namespace detail {

consteval std::uint8_t Cp437ByteOf(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    for (std::size_t i = 0; i < 256; ++i) {
        if (i != 0 && i != 0x20 && cp437ToUnicode[i] == codePoint) return static_cast<std::uint8_t>(i);
    }
    throw "character has no code page 437 form";  // a compile error when reached in a constant
}

// Decodes one UTF-8 sequence starting at text[i]; advances i.
consteval char32_t DecodeUtf8(const char* text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra; ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
}

}  // namespace detail

// A UTF-8 string literal converted to code page 437 at compile time. N is the literal's size
// with its terminating zero; the converted text is never longer.
template <std::size_t N>
struct Cp437Literal {
    std::array<char, N> bytes{};
    std::size_t length = 0;

    consteval Cp437Literal(const char (&utf8)[N]) {
        std::size_t i = 0;
        while (i + 1 < N) bytes[length++] = static_cast<char>(detail::Cp437ByteOf(detail::DecodeUtf8(utf8, i)));
    }
    constexpr std::string_view view() const { return {bytes.data(), length}; }
    constexpr operator std::string_view() const { return view(); }
};

// "Hjälp"_cp437 is the code page 437 text "Hj\x84lp", made when the program is compiled.
template <Cp437Literal text>
constexpr std::string_view operator""_cp437() {
    return text.view();
}

}  // namespace platform
