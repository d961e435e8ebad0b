// Code page 437 bytes as UTF-8, for the sample issue's programs that echo cp437 text.
#include "cp437_text.h"

#include <array>

namespace demo {

namespace {

// Glyphs of 0x00-0x1F, then of 0x80-0xFF, one code point each.
constexpr std::u32string_view controlGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view upperGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// Cp437ToUtf8 indexes without a bounds check and relies on these sizes: one glyph lost would shift
// those after it.
static_assert(controlGlyphs.size() == 32 && upperGlyphs.size() == 128);

// Three bytes are the most it writes, enough for the tables above, whose code points all lie below
// 0x10000. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        // A plain char may be signed, and bytes from 0x80 would then be negative indexes.
        const auto byte = static_cast<unsigned char>(c);
        // Tab passes through; other control bytes, line feed included, become glyphs, so callers
        // split lines first.
        if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
            out += c;
        } else if (byte < 0x20) {
            AppendUtf8(out, controlGlyphs[byte]);
        } else if (byte == 0x7F) {
            AppendUtf8(out, U'⌂');
        } else {
            // 0x82 gives index 2, é.
            AppendUtf8(out, upperGlyphs[byte - 0x80u]);
        }
    }
    return out;
}

}  // namespace demo
