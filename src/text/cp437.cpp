// Conversions between code page 437 and Unicode.
#include "text/cp437.h"

#include <algorithm>

namespace platform {

namespace {

// Sorted (code point, byte) pairs for the reverse lookup, built once.
struct ReverseTable {
    std::array<std::pair<char32_t, std::uint8_t>, 256> entries{};
    ReverseTable() {
        for (std::size_t i = 0; i < 256; ++i) entries[i] = {cp437ToUnicode[i], static_cast<std::uint8_t>(i)};
        // Byte 0 and 0x20 both show as a blank: the blank must map to 0x20.
        entries[0] = {U'\0', 0};
        // Pairs sort by code point first, the order the binary search in UnicodeToCp437 depends
        // on.
        std::sort(entries.begin(), entries.end());
    }
};

const ReverseTable& Reverse() {
    // Built on the first call; the language makes that initialisation happen once even if several
    // threads arrive together.
    static const ReverseTable table;
    return table;
}

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
    // Settles all of ASCII before the table is consulted, so 0x7F stays 0x7F while the glyph
    // U+2302 finds the same byte by the search.
    if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
    const auto& entries = Reverse().entries;
    // Byte 0 is the smallest second half, so the search stops at the first pair holding this code
    // point, or at the next larger one. U+00E9 lands on its pair with 0x82.
    const auto* it = std::lower_bound(entries.begin(), entries.end(), std::pair<char32_t, std::uint8_t>{codePoint, 0});
    if (it != entries.end() && it->first == codePoint) return it->second;
    return std::nullopt;
}

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& codePoint) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past
    // U+10FFFF; they end in the 0 below, as ASCII and stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead without checking
    // again.
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // The lead alone does not rule out every bad form: E0 80 AF decodes to 0x2F, below the
    // three-byte minimum of 0x800. `codePoint` is written only after this test, so a failure
    // leaves it unchanged.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Each continuation byte carries six bits, the lead the rest: U+2591 becomes E2 96 91. The
    // value is not checked for surrogates or range.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    // Control codes come out as glyphs too: byte 10 becomes U+25D9, not a line break.
    for (char c : cp437) AppendUtf8(out, cp437ToUnicode[static_cast<std::uint8_t>(c)]);
    return out;
}

}  // namespace platform
