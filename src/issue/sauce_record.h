// The SAUCE record that art tools write at the end of a file: a 128-byte trailer that says what
// the file is (ANSI art, plain text, ...), who made it, and how it is to be shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace issue {

// The fields of a SAUCE record. Texts are code page 437 with the blanks and NULs that pad them
// removed from their end.
struct SauceRecord {
    static constexpr std::size_t size = 128;  // "SAUCE00" and the fields
    // The comment block that may stand before the record: "COMNT" and 64 bytes a line.
    static constexpr std::size_t commentLineSize = 64;
    // The bytes at the end of a file that ReadSauceRecord needs: the longest record with its
    // comment block, and the Ctrl-Z before them.
    static constexpr std::size_t tailSize = 1 + 5 + 255 * commentLineSize + size;

    // Data types and the file types of data type Character.
    static constexpr std::uint8_t character = 1;
    static constexpr std::uint8_t ansiFile = 1;
    static constexpr std::uint8_t ansiMationFile = 2;

    std::string title;   // at most 35
    std::string author;  // at most 20
    std::string group;   // at most 20
    std::string date;    // CCYYMMDD as written
    std::uint32_t fileSize = 0;
    std::uint8_t dataType = 0;
    std::uint8_t fileType = 0;
    std::uint16_t tInfo1 = 0;  // for Character data: the width in columns (0: not given)
    std::uint16_t tInfo2 = 0;  // for Character data: the number of lines
    std::uint16_t tInfo3 = 0;
    std::uint16_t tInfo4 = 0;
    std::uint8_t comments = 0;  // comment lines the record announces
    std::uint8_t flags = 0;     // bit 0: bright backgrounds in place of blinking ("iCE colours")
    std::string fontName;       // at most 22

    // 0-based offsets in the file: where the trailer begins (the comment block when one stands
    // before the record, else the record), and where the file's own content ends: at the
    // trailer, or at the Ctrl-Z that stands right before it.
    std::uint64_t trailerStart = 0;
    std::uint64_t contentEnd = 0;

    // Data type Character, file type ANSi or ANSiMation.
    bool IsAnsiArt() const { return dataType == character && (fileType == ansiFile || fileType == ansiMationFile); }
    bool BrightBackgrounds() const { return (flags & 0x01) != 0; }
};

// The SAUCE record at the end of a file of `fileSize` bytes, of which `tail` holds the last
// ones (at least the last SauceRecord::tailSize, or the whole file when it is shorter);
// none when the file does not end in one. A record stands in the last 128 bytes and begins with
// "SAUCE00"; the comment block it announces counts only when "COMNT" begins it.
std::optional<SauceRecord> ReadSauceRecord(std::string_view tail, std::uint64_t fileSize);

}  // namespace issue
