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

// The block above the row of ten dashes describes the archive and has a Path line of its own,
// which must not become a member. Blank lines part the members, but the last one ends with the
// text, so the parser has to finish it without a blank line.
constexpr std::string_view listing =
    "\n7-Zip (z) 26.02\n\n--\nPath = issue.arj\nType = Arj\n\n----------\n"
    "Path = NUMMER1\nFolder = +\nSize = \nPacked Size = \nAttributes = D\n\n"
    "Path = NUMMER1/ART1.TXT\nFolder = -\nSize = 3000\nPacked Size = 14\nEncrypted = -\n\n"
    "Path = LINK\nFolder = -\nSize = 11\nPacked Size = 11\nAttributes = A_ lrwxrwxrwx\n\n"
    "Path = SECRET.TXT\nFolder = -\nSize = 5\nPacked Size = 17\nEncrypted = +\n";

TEST(ToolListing, ReadsEveryMemberAndItsFlags) {
    const std::vector<source::ListedMember> members = source::ParseListing(listing);
    // There are five Path lines but four members, since the archive's own is not counted.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].path, "NUMMER1");
    EXPECT_TRUE(members[0].folder);
    EXPECT_EQ(members[1].path, "NUMMER1/ART1.TXT");
    EXPECT_EQ(members[1].size, 3000u);
    EXPECT_EQ(members[1].packedSize, 14u);
    EXPECT_FALSE(members[1].link || members[1].encrypted || members[1].folder);
    // Only the Unix mode at the end of the Attributes line, with its leading 'l', marks this
    // member as a link; its Folder line says '-'.
    EXPECT_TRUE(members[2].link);
    EXPECT_TRUE(members[3].encrypted);
    // Text without a member section gives an empty list rather than an error.
    EXPECT_TRUE(source::ParseListing("no listing at all").empty());
}

// lhasa's verbose listing as it prints it: a DOS member, a Unix one with its owner, a folder, a
// link, and a size wide enough to push the columns.
constexpr std::string_view lhaListing =
    " PERMSSN    UID  GID    PACKED    SIZE  RATIO METHOD CRC     STAMP          NAME\n"
    "---------- ----------- ------- ------- ------ ---------- ------------ -------------\n"
    "[generic]                    8       7 114.3% -lz5- e0d9 Jan  1  2025 sub/a b.txt\n"
    "-rw-r--r--  1000/1000      53      47 112.8% -lh5- a295 Mar 12 10:04 lumora.cfg\n"
    "drwxr-xr-x  1000/1000       0       0 ****** -lhd- 0000 Mar 12 10:04 sub/\n"
    "lrwxrwxrwx  1000/1000       0       0 ****** -lh0- 0000 Mar 12 10:04 link -> /etc/passwd\n"
    "[generic]              13500000 12000000 112.5% -lz5- f1ae Jan  1  2025 Big.TXT\n"
    "---------- ----------- ------- ------- ------ ---------- ------------ -------------\n"
    " Total         5 files 13500061 12000054 112.5%            Jan  2 01:09\n";

TEST(ToolListing, ReadsLhasasListing) {
    const std::vector<source::ListedMember> members = source::ParseLhaListing(lhaListing);
    // The heading, the two rows of dashes and the total are not members.
    ASSERT_EQ(members.size(), 5u);
    // The name holds a space, so it has to be taken as the rest of the row and not as its last
    // word.
    EXPECT_EQ(members[0].path, "sub/a b.txt");
    EXPECT_EQ(members[0].size, 7u);
    EXPECT_EQ(members[0].packedSize, 8u);
    EXPECT_FALSE(members[0].folder || members[0].link);
    EXPECT_EQ(members[1].path, "lumora.cfg");
    EXPECT_EQ(members[1].size, 47u);
    EXPECT_TRUE(members[2].folder);
    EXPECT_TRUE(members[3].link);
    EXPECT_EQ(members[4].path, "Big.TXT");
    // Eight digits in a column seven wide shift all that follows, so cutting the row at fixed
    // positions would give wrong sizes and a wrong name.
    EXPECT_EQ(members[4].size, 12000000u);
    EXPECT_EQ(members[4].packedSize, 13500000u);
    EXPECT_TRUE(source::ParseLhaListing("LHa: Error: not an archive\n").empty());
}

// A tool's report turned into words: which member, which fault; never the descriptor the
// input came through.
TEST(ToolListing, ComplaintsInWords) {
    struct Case {
        const char* name;
        std::string output;
        source::ToolFormat format;
        std::string words;
    };
    using source::ToolFormat;
    // The words depend on the format as well as on the output: a Data Error means unreadable
    // clusters in a disk image but damaged packed bytes in an arj file. The first case has both an
    // unexpected end and a Data Error, and the unexpected end decides. A report that names only
    // the descriptor gets the general sentence.
    const Case cases[] = {
        {"an image cut short", "Extracting archive: /dev/fd/3\nERRORS:\nUnexpected end of archive\nERROR: Data Error : A.TXT\n",
         ToolFormat::diskImage, "it is cut short: the image ends before its file system does"},
        {"an archive cut short", "ERRORS:\nUnexpected end of data\n", ToolFormat::arj, "it is cut short"},
        {"a broken cluster chain", "Type = FAT\nERROR: Data Error : LONG.TXT\nSub items Errors: 1\n", ToolFormat::diskImage,
         "the clusters of 'LONG.TXT' cannot be read: a loop or a break in the FAT"},
        {"no file system to open", "ERROR: /dev/fd/3 : /dev/fd/3\nOpen ERROR: Cannot open the file as [FAT] archive\n",
         ToolFormat::partitionedDisk, "its FAT file system cannot be read: a loop or a break in the FAT, or a damaged boot sector"},
        {"damaged packed bytes", "ERROR: Data Error : ART1.TXT\n", ToolFormat::arj, "the packed bytes of 'ART1.TXT' are damaged"},
        {"a checksum", "ERROR: CRC Failed : ART1.TXT\n", ToolFormat::zip, "'ART1.TXT' does not match its checksum"},
        {"lhasa's checksum", "art1.txt\t- CRC error\n", ToolFormat::lha, "a member does not match its checksum"},
        {"anything else", "ERROR: /dev/fd/3 : /dev/fd/3\n", ToolFormat::arj, "the unpacker found it unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source::ToolComplaintInWords(c.output, c.format), c.words);
    }
}

TEST(ToolListing, RefusedForTheFirstBrokenRule) {
    struct Case {
        const char* name;
        std::vector<source::ListedMember> members;
        Limits limits;
        std::string reason;
    };
    // Members are filled in by position: path, folder, encrypted, link, size, packed size. The
    // limits are the number of members, the bytes unpacked in all and the highest ratio of
    // unpacked to packed size. A new field placed among these would shift the values. The bomb is
    // one byte over, as 2000 times 1000 is 2000000. In the last case each member fits alone, but
    // together they make 1200000 bytes against 1048576.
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
        // An empty reason stands for a listing that is accepted, so the same table serves both
        // outcomes.
        EXPECT_EQ(checked.has_value(), c.reason.empty());
        EXPECT_EQ(Reason(checked), c.reason);
    }
}

TEST(ToolFormats, KnownByTheirFirstBytes) {
    std::string boot(512, '\0');
    const unsigned char bpb[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0', 0x00, 0x02, 0x01, 0x01, 0x00,
                                 0x02, 0xE0, 0x00, 0x40, 0x0B, 0xF0, 0x09, 0x00};
    for (std::size_t i = 0; i < sizeof bpb; ++i) boot[i] = static_cast<char>(bpb[i]);
    // The second argument is the size of the whole file, while the first holds only its beginning.
    EXPECT_EQ(source::ToolFormatOf(boot, 1474560), source::ToolFormat::diskImage);
    std::string noFats = boot;
    // The rest of the sector is unchanged, so the count of FATs alone decides the refusal.
    noFats[16] = 0;
    EXPECT_EQ(source::ToolFormatOf(noFats, 1474560), std::nullopt);
    std::string oddSectors = boot;
    // The sector size is stored low byte first: 0x01 followed by the 0x02 already there makes
    // 0x0201, which is 513.
    oddSectors[11] = 0x01;  // 513 bytes a sector
    EXPECT_EQ(source::ToolFormatOf(oddSectors, 1474560), std::nullopt);
    // The whole parameter block lies within these 100 bytes, yet less than a full sector is not
    // accepted as a disk.
    EXPECT_EQ(source::ToolFormatOf(boot.substr(0, 100), 100), std::nullopt);
    // The literal ends at its zero byte when taken as a C string, so the first three bytes have to
    // be enough.
    EXPECT_EQ(source::ToolFormatOf("\x60\xEA\x28\x00", 200), source::ToolFormat::arj);
    // A hard disk: no parameter block, a partition table with a FAT16 partition.
    std::string disk(512, '\0');
    disk[446] = '\x80';
    // The partition table starts at byte 446, and the type is byte 4 of an entry; 0x06 is FAT16.
    // The bytes 55 AA at the end of the sector are the boot signature.
    disk[446 + 4] = '\x06';
    disk[510] = '\x55';
    disk[511] = '\xAA';
    EXPECT_EQ(source::ToolFormatOf(disk, 20 << 20), source::ToolFormat::partitionedDisk);
    std::string otherSystem = disk;
    // 0x83 is the type of a Linux partition. The signature is still in place, so a partition table
    // without a FAT partition is not enough.
    otherSystem[446 + 4] = '\x83';
    EXPECT_EQ(source::ToolFormatOf(otherSystem, 20 << 20), std::nullopt);
    EXPECT_EQ(source::ToolFormatOf("Det här är text", 15), std::nullopt);
}

}  // namespace
