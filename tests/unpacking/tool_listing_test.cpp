// The unpack tool's listing and the formats only the tool reads, without any archive.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/result_reason.h"
#include "unpacking/tool_unpacker.h"

namespace {

using source::Limits;
using testing_support::Reason;

constexpr std::string_view listing =
    "\n7-Zip (z) 26.02\n\n--\nPath = issue.arj\nType = Arj\n\n----------\n"
    "Path = NUMMER1\nFolder = +\nSize = \nPacked Size = \nAttributes = D\n\n"
    "Path = NUMMER1/ART1.TXT\nFolder = -\nSize = 3000\nPacked Size = 14\nEncrypted = -\n\n"
    "Path = LINK\nFolder = -\nSize = 11\nPacked Size = 11\nAttributes = A_ lrwxrwxrwx\n\n"
    "Path = SECRET.TXT\nFolder = -\nSize = 5\nPacked Size = 17\nEncrypted = +\n";

TEST(ToolListing, ReadsEveryMemberAndItsFlags) {
    const std::vector<source::ListedMember> members = source::ParseListing(listing);
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].path, "NUMMER1");
    EXPECT_TRUE(members[0].folder);
    EXPECT_EQ(members[1].path, "NUMMER1/ART1.TXT");
    EXPECT_EQ(members[1].size, 3000u);
    EXPECT_EQ(members[1].packedSize, 14u);
    EXPECT_FALSE(members[1].link || members[1].encrypted || members[1].folder);
    EXPECT_TRUE(members[2].link);
    EXPECT_TRUE(members[3].encrypted);
    EXPECT_TRUE(source::ParseListing("no listing at all").empty());
}

TEST(ToolListing, RefusedForTheFirstBrokenRule) {
    struct Case {
        const char* name;
        std::vector<source::ListedMember> members;
        Limits limits;
        std::string reason;
    };
    const Case cases[] = {
        {"good", {{"A", true}, {"A/B.TXT", false, false, false, 3000, 14}}, {}, ""},
        {"a link", {{"LINK", false, false, true, 1, 1}}, {}, "member 'LINK' is a link or a special file"},
        {"password", {{"S.TXT", false, true, false, 1, 1}}, {}, "member 'S.TXT' is password-protected"},
        {"a ../ name", {{"../X", false, false, false, 1, 1}}, {}, "member '../X' reaches outside the issue's folder ('..')"},
        {"a code page 437 name", {{"/\x8E", false, false, false, 1, 1}}, {}, "member '/\xC3\x84' has an absolute name"},
        {"a bomb", {{"Z.BIN", false, false, false, 2000001, 2000}}, {}, "member 'Z.BIN' unpacks to more than 1000 times its packed size (a bomb)"},
        {"too many", {{"A"}, {"B"}, {"C"}}, {2, 1 << 20, 1000}, "more than 2 members"},
        {"too large", {{"A", false, false, false, 600000, 600000}, {"B", false, false, false, 600000, 600000}},
         {10, 1 << 20, 1000}, "more than 1 MB unpacked in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<> checked = source::CheckListing(c.members, c.limits);
        EXPECT_EQ(checked.has_value(), c.reason.empty());
        EXPECT_EQ(Reason(checked), c.reason);
    }
}

TEST(ToolFormats, KnownByTheirFirstBytes) {
    std::string boot(512, '\0');
    const unsigned char bpb[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0', 0x00, 0x02, 0x01, 0x01, 0x00,
                                 0x02, 0xE0, 0x00, 0x40, 0x0B, 0xF0, 0x09, 0x00};
    for (std::size_t i = 0; i < sizeof bpb; ++i) boot[i] = static_cast<char>(bpb[i]);
    EXPECT_EQ(source::ToolFormatOf(boot, 1474560), source::ToolFormat::diskImage);
    std::string noFats = boot;
    noFats[16] = 0;
    EXPECT_EQ(source::ToolFormatOf(noFats, 1474560), std::nullopt);
    std::string oddSectors = boot;
    oddSectors[11] = 0x01;  // 513 bytes a sector
    EXPECT_EQ(source::ToolFormatOf(oddSectors, 1474560), std::nullopt);
    EXPECT_EQ(source::ToolFormatOf(boot.substr(0, 100), 100), std::nullopt);
    EXPECT_EQ(source::ToolFormatOf("\x60\xEA\x28\x00", 200), source::ToolFormat::arj);
    // A hard disk: no parameter block, a partition table with a FAT16 partition.
    std::string disk(512, '\0');
    disk[446] = '\x80';
    disk[446 + 4] = '\x06';
    disk[510] = '\x55';
    disk[511] = '\xAA';
    EXPECT_EQ(source::ToolFormatOf(disk, 20 << 20), source::ToolFormat::partitionedDisk);
    std::string otherSystem = disk;
    otherSystem[446 + 4] = '\x83';
    EXPECT_EQ(source::ToolFormatOf(otherSystem, 20 << 20), std::nullopt);
    EXPECT_EQ(source::ToolFormatOf("Det här är text", 15), std::nullopt);
}

}  // namespace
