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
        std::sort(entries.begin(), entries.end());
    }
};

const ReverseTable& Reverse() {
    static const ReverseTable table;
    return table;
}

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
    const auto& entries = Reverse().entries;
    const auto* it = std::lower_bound(entries.begin(), entries.end(), std::pair<char32_t, std::uint8_t>{codePoint, 0});
    if (it != entries.end() && it->first == codePoint) return it->second;
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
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
    for (char c : cp437) AppendUtf8(out, cp437ToUnicode[static_cast<std::uint8_t>(c)]);
    return out;
}

}  // namespace platform
