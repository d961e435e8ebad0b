// Tests of reading the SAUCE record at the end of a file.
#include "issue/sauce_record.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sauce_fixture.h"

namespace {

using issue::ReadSauceRecord;
using issue::SauceRecord;
using testing_support::SauceFields;
using testing_support::SauceTrailer;

// Builds trailers with SauceTrailer, puts them after some content and checks what ReadSauceRecord
// makes of the bytes. It takes the end of a file and the size of the whole file, and the offsets
// it returns count from the file's start. A record is found only as the last 128 bytes; every
// other layout must give no result.
TEST(SauceRecord, FilesWithoutARecordHaveNone) {
    // Without Ctrl-Z this is the bare record, so substr(1) leaves 127 bytes and substr(7) drops
    // just the "SAUCE00" that the version case replaces.
    const std::string record = SauceTrailer({.ctrlZ = false});
    struct Case {
        std::string_view name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short text", "Hej\r\n"},
        {"127 bytes of a record", record.substr(1)},
        {"another version", "x\x1A" + std::string("SAUCE01") + record.substr(7)},
        {"the record, then more", record + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadSauceRecord(c.bytes, c.bytes.size()).has_value());
    }
}

TEST(SauceRecord, FieldsAreReadAndTheirPaddingDropped) {
    SauceFields fields;
    fields.title = "Solnedg\x86ng";
    fields.author = "Ada";
    fields.fileType = 2;
    fields.width = 160;
    fields.flags = 1;
    std::string bytes = "ART" + SauceTrailer(fields);
    // A tool that pads with NULs in place of blanks.
    bytes[3 + 1 + 42 + 3] = '\0';
    const auto sauce = ReadSauceRecord(bytes, bytes.size());
    ASSERT_TRUE(sauce.has_value());
    EXPECT_EQ(sauce->title, "Solnedg\x86ng");
    EXPECT_EQ(sauce->author, "Ada");
    // Group, date and data type were not set above; they are the fixture's defaults.
    EXPECT_EQ(sauce->group, "Glimt");
    EXPECT_EQ(sauce->date, "20270102");
    EXPECT_EQ(sauce->dataType, 1);
    EXPECT_EQ(sauce->fileType, 2);
    EXPECT_EQ(sauce->tInfo1, 160);
    EXPECT_TRUE(sauce->IsAnsiArt());
    EXPECT_TRUE(sauce->BrightBackgrounds());
}

TEST(SauceRecord, WhichRecordsSayAnsiArt) {
    struct Case {
        std::uint8_t dataType, fileType;
        bool art;
    };
    // The file type counts only together with data type 1: 1/1 is art, while 0/1 and 5/1 are not.
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {1, 3, false}, {0, 1, false}, {5, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataType) + "/" + std::to_string(c.fileType));
        const std::string bytes = SauceTrailer({.dataType = c.dataType, .fileType = c.fileType});
        const auto sauce = ReadSauceRecord(bytes, bytes.size());
        ASSERT_TRUE(sauce.has_value());
        EXPECT_EQ(sauce->IsAnsiArt(), c.art);
    }
}

TEST(SauceRecord, WhereTheContentEnds) {
    struct Case {
        std::string_view name;
        SauceFields fields;
        std::uint64_t trailerStart, contentEnd;
    };
    // Four bytes of content before each trailer.
    const Case cases[] = {
        {"Ctrl-Z, record", {}, 5, 4},
        {"record alone", {.ctrlZ = false}, 4, 4},
        {"Ctrl-Z, comments, record", {.comments = {"en", "tv\x86"}}, 5, 4},
        {"comments without Ctrl-Z", {.comments = {"en"}, .ctrlZ = false}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Ctrl-Z belongs to neither part: it sits at offset 4, where the content ends, and the
        // trailer starts at 5. With comments, the trailer starts at their block, not at the
        // record.
        const std::string bytes = "ABCD" + SauceTrailer(c.fields);
        const auto sauce = ReadSauceRecord(bytes, bytes.size());
        ASSERT_TRUE(sauce.has_value());
        EXPECT_EQ(sauce->trailerStart, c.trailerStart);
        EXPECT_EQ(sauce->contentEnd, c.contentEnd);
        EXPECT_EQ(sauce->comments, c.fields.comments.size());
    }
}

TEST(SauceRecord, AnnouncedCommentsWithoutTheirBlockAreNotPartOfTheTrailer) {
    std::string bytes = "ABCD" + SauceTrailer({.ctrlZ = false});
    // Byte 104 of the record holds the number of comment lines. Two lines would need a block of 5
    // + 2 * 64 = 133 bytes, but only 4 precede the record, so the trailer must start at the record
    // itself.
    bytes[bytes.size() - 128 + 104] = 2;  // two comment lines that are not there
    const auto sauce = ReadSauceRecord(bytes, bytes.size());
    ASSERT_TRUE(sauce.has_value());
    EXPECT_EQ(sauce->trailerStart, 4u);
}

TEST(SauceRecord, OffsetsCountFromTheStartOfTheFileWhenOnlyItsTailIsGiven) {
    const std::string tail = "xx" + SauceTrailer();
    const auto sauce = ReadSauceRecord(tail, 100000);
    ASSERT_TRUE(sauce.has_value());
    // The Ctrl-Z and the record take the last 129 bytes of the file, so the content ends at 99871
    // and the record starts at 99872.
    EXPECT_EQ(sauce->trailerStart, 100000 - 129 + 1);
    EXPECT_EQ(sauce->contentEnd, 100000 - 129);
}

}  // namespace
