// Reading the SAUCE record at the end of a file.
#include "issue/sauce_record.h"

namespace issue {

namespace {

constexpr std::string_view recordMark = "SAUCE00";
constexpr std::string_view commentMark = "COMNT";
constexpr char ctrlZ = 26;

// Field `length` bytes long at `offset` of the record, without the blanks and NULs after it.
std::string TextField(std::string_view record, std::size_t offset, std::size_t length) {
    std::string_view field = record.substr(offset, length);
    // The length 2 is needed because the set holds a NUL, at which a plain literal would end. A
    // field of padding alone finds nothing and becomes empty text.
    const std::size_t last = field.find_last_not_of(std::string_view(" \0", 2));
    return std::string(last == std::string_view::npos ? std::string_view{} : field.substr(0, last + 1));
}

std::uint32_t Little(std::string_view record, std::size_t offset, std::size_t bytes) {
    std::uint32_t value = 0;
    // Goes from the last byte to the first, since the lowest byte is stored first: 0x50 0x00 gives
    // 0x0050, which is 80.
    for (std::size_t k = bytes; k-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(record[offset + k]);
    return value;
}

}  // namespace

std::optional<SauceRecord> ReadSauceRecord(std::string_view tail, std::uint64_t fileSize) {
    // A tail longer than the file would make the subtraction for `tailStart` wrap around.
    if (tail.size() < SauceRecord::size || fileSize < tail.size()) return std::nullopt;
    const std::string_view record = tail.substr(tail.size() - SauceRecord::size);
    if (record.substr(0, recordMark.size()) != recordMark) return std::nullopt;

    SauceRecord sauce;
    sauce.title = TextField(record, 7, 35);
    sauce.author = TextField(record, 42, 20);
    sauce.group = TextField(record, 62, 20);
    sauce.date = TextField(record, 82, 8);
    sauce.fileSize = Little(record, 90, 4);
    sauce.dataType = static_cast<std::uint8_t>(record[94]);
    sauce.fileType = static_cast<std::uint8_t>(record[95]);
    sauce.tInfo1 = static_cast<std::uint16_t>(Little(record, 96, 2));
    sauce.tInfo2 = static_cast<std::uint16_t>(Little(record, 98, 2));
    sauce.tInfo3 = static_cast<std::uint16_t>(Little(record, 100, 2));
    sauce.tInfo4 = static_cast<std::uint16_t>(Little(record, 102, 2));
    sauce.comments = static_cast<std::uint8_t>(record[104]);
    sauce.flags = static_cast<std::uint8_t>(record[105]);
    sauce.fontName = TextField(record, 106, 22);

    // Where the trailer begins, as an offset into `tail`.
    std::size_t start = tail.size() - SauceRecord::size;
    // Two announced lines make a block of 5 + 2 * 64 = 133 bytes. Testing `start >= block` first
    // keeps `start - block` from wrapping; when the block does not fit or lacks its mark, the
    // trailer is the record alone.
    const std::size_t block = commentMark.size() + sauce.comments * SauceRecord::commentLineSize;
    if (sauce.comments > 0 && start >= block && tail.substr(start - block, commentMark.size()) == commentMark) {
        start -= block;
    }
    // Turns offsets in `tail` into offsets in the file: with 20000 bytes and a tail of 16454, the
    // tail starts at 3546 and a record without comments at 3546 + 16326 = 19872.
    const std::uint64_t tailStart = fileSize - tail.size();
    sauce.trailerStart = tailStart + start;
    sauce.contentEnd = sauce.trailerStart;
    // Drops one Ctrl-Z at most; an earlier one stays within the content. When the trailer starts
    // the tail, there is no byte before it to look at.
    if (start > 0 && tail[start - 1] == ctrlZ) --sauce.contentEnd;
    return sauce;
}

}  // namespace issue
