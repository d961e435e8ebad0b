// Reading what the tool says of an archive before it unpacks a byte of it.
#include <cstring>

#include "source/member_rules.h"
#include "unpacking/tool_unpacker.h"

namespace source {

namespace {

// Tells from a file's first bytes whether the tool should open it as ARJ or as a FAT disk, and
// turns the tool's text output into records and messages. The text of a listing run goes through
// ParseListing, or ParseLhaListing for LHA, and both give the same ListedMember records.
// CheckListing then accepts or refuses those before the unpacking run starts. The parsers pass
// over lines they do not understand instead of failing, so refusing a member is left to
// CheckListing. ToolComplaintInWords words the failure of a listing or an unpacking run.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
// Zero would pass that test too, so it is excluded first.
bool IsPowerOfTwo(unsigned value) { return value != 0 && (value & (value - 1)) == 0; }

// A boot sector whose BIOS parameter block describes a FAT volume: DOS 1.x floppies carry no
// 0x55AA signature, so the block itself is what is checked.
bool IsFatBootSector(std::string_view head) {
    if (head.size() < 512) return false;
    const auto jump = static_cast<unsigned char>(head[0]);
    if (jump != 0xEB && jump != 0xE9) return false;
    // Words are stored low byte first: the bytes 00 02 at offset 11 read as 0x0200, which is 512.
    const unsigned bytesPerSector = Word(head, 11);
    const unsigned sectorsPerCluster = static_cast<unsigned char>(head[13]);
    const unsigned reservedSectors = Word(head, 14);
    const unsigned fatCount = static_cast<unsigned char>(head[16]);
    const unsigned rootEntries = Word(head, 17);
    const auto media = static_cast<unsigned char>(head[21]);
    // With no signature to rely on, every field has to be plausible at once. The root entry count
    // must not be zero, so a FAT32 volume, which stores 0 there, does not match.
    return bytesPerSector >= 512 && bytesPerSector <= 4096 && IsPowerOfTwo(bytesPerSector) &&
           IsPowerOfTwo(sectorsPerCluster) && reservedSectors >= 1 && (fatCount == 1 || fatCount == 2) &&
           rootEntries > 0 && (media == 0xF0 || media >= 0xF8);
}

// A hard disk's first sector: the 0x55AA mark and, in its table of four partitions, a FAT one.
bool HoldsFatPartition(std::string_view head) {
    if (head.size() < 512 || static_cast<unsigned char>(head[510]) != 0x55 ||
        static_cast<unsigned char>(head[511]) != 0xAA) {
        return false;
    }
    // The table's 16-byte entries start at 446, 462, 478 and 494 and end right before the mark at
    // 510. One matching entry is enough.
    for (std::size_t entry = 446; entry < 510; entry += 16) {
        const auto status = static_cast<unsigned char>(head[entry]);
        const auto type = static_cast<unsigned char>(head[entry + 4]);
        // FAT12, FAT16 below 32 MB, FAT16, FAT32, FAT32 and FAT16 addressed by LBA.
        const bool fat = type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0B || type == 0x0C || type == 0x0E;
        if ((status == 0x00 || status == 0x80) && fat) return true;
    }
    return false;
}

// Reads the leading digits and stops at the first other character, so an empty value or one
// without a leading digit counts as 0 and is not an error.
std::uint64_t Number(std::string_view text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > (std::uint64_t{1} << 62)) break;
    }
    return value;
}

// A Unix mode string ("lrwxrwxrwx") among the attributes names a link or a special file.
bool AttributesNameALink(std::string_view attributes) {
    std::size_t at = 0;
    while (at < attributes.size()) {
        std::size_t end = attributes.find(' ', at);
        if (end == std::string_view::npos) end = attributes.size();
        const std::string_view word = attributes.substr(at, end - at);
        // The word must have the full ten characters of a mode string, a type letter and nine
        // permission characters, so shorter attribute words are not mistaken for one. Folders
        // ("d") and plain files ("-") do not match.
        if (word.size() == 10 && std::strchr("lcbps", word[0]) != nullptr &&
            word.find_first_not_of("rwxsStT-", 1) == std::string_view::npos) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// Stores one "key = value" line in the member it belongs to; unknown keys are ignored. The link
// mark is only ever set, never cleared, because several keys can speak of it: an empty "Symbolic
// Link" after the attributes "lrwxrwxrwx" leaves the member a link.
void Take(ListedMember& member, std::string_view key, std::string_view value) {
    if (key == "Folder")
        member.folder = value == "+";
    else if (key == "Size")
        member.size = Number(value);
    else if (key == "Packed Size")
        member.packedSize = Number(value);
    else if (key == "Encrypted")
        member.encrypted = value == "+";
    else if (key == "Attributes")
        member.link = member.link || AttributesNameALink(value);
    else if (key == "Symbolic Link" || key == "Hard Link" || key == "Link")
        member.link = member.link || !value.empty();
}

}  // namespace

// ZIP and LHA are never the answer here, since the caller picks those from libarchive's outcome.
// `size` is that of the whole file, while `head` may be shorter, so both disk checks test the
// length of `head` again before they index it.
std::optional<ToolFormat> ToolFormatOf(std::string_view head, std::uint64_t size) {
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x60 &&
        static_cast<unsigned char>(head[1]) == 0xEA) {
        return ToolFormat::arj;
    }
    // The volume check comes before the partition check: a FAT boot sector can end in 0x55AA as
    // well, and its boot code could then be read as a partition table.
    if (size >= 512 && IsFatBootSector(head)) return ToolFormat::diskImage;
    if (size >= 512 && HoldsFatPartition(head)) return ToolFormat::partitionedDisk;
    return std::nullopt;
}

// Splits the listing into records that begin with a "Path" line and end at an empty line. A
// listing without the dashed separator gives no members.
std::vector<ListedMember> ParseListing(std::string_view listing) {
    std::vector<ListedMember> members;
    const std::size_t start = listing.find("\n----------\n");
    if (start == std::string_view::npos) return members;
    // The separator is 12 characters long, ten dashes and two line ends, so this is the start of
    // the first record. What precedes it describes the archive itself and must not be taken for a
    // member.
    std::size_t at = start + 12;
    bool inRecord = false;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string_view::npos) end = listing.size();
        const std::string_view line = listing.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = line.find(" = ");
        const std::string_view key = equals == std::string_view::npos ? line : line.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 3);
        if (line.empty()) {
            // Only an empty line closes a record. Until then a second "Path" line starts no new
            // member, and lines outside a record are dropped, so `members.back()` below is reached
            // only after a member was added.
            inRecord = false;
        } else if (key == "Path" && !inRecord) {
            members.push_back({std::string(value)});
            inRecord = true;
        } else if (inRecord) {
            Take(members.back(), key, value);
        }
    }
    return members;
}

namespace {

// The words of a line, each with where it starts.
std::vector<std::pair<std::size_t, std::string_view>> Words(std::string_view line) {
    // Runs of spaces yield no empty words. The start offsets let the caller cut a file name out of
    // the original line with its inner spaces intact.
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ') ++end;
        if (end > at) words.emplace_back(at, line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool IsLhaMethod(std::string_view word) { return word.size() == 5 && word[0] == '-' && word[4] == '-'; }

bool IsMonth(std::string_view word) {
    static constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const std::string_view month : months) {
        if (word == month) return true;
    }
    return false;
}

}  // namespace

std::vector<ListedMember> ParseLhaListing(std::string_view listing) {
    // PERMISSION [UID/GID] PACKED SIZE RATIO METHOD CRC MONTH DAY YEAR-OR-TIME NAME; the columns
    // widen for large sizes, so the line is read by its words, the name being all after the date.
    std::vector<ListedMember> members;
    bool inTable = false;
    for (std::size_t at = 0; at < listing.size();) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string_view::npos) end = listing.size();
        const std::string_view line = listing.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("----------")) {
            // The first dashed line opens the table and the second closes it, which keeps the
            // column headings and the closing totals out of the members.
            if (inTable) break;
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        const auto words = Words(line);
        // At least three words precede the method: packed size, size and ratio. Starting at 3
        // keeps `method - 3` below from wrapping round.
        std::size_t method = 3;
        while (method < words.size() && !IsLhaMethod(words[method].second)) ++method;
        std::size_t month = method + 1;
        while (month < words.size() && !IsMonth(words[month].second)) ++month;
        // Day, year or time, and name must follow the month. If no method or month was found, the
        // index has run past the last word and the line is skipped here, before anything is
        // indexed with it.
        if (month + 3 >= words.size()) continue;
        ListedMember member;
        member.path = std::string(line.substr(words[month + 3].first));
        // Counting back from the method works with or without the UID/GID column. In "-rw-r--r--
        // 1000/1000 1234 5678 21.7% -lh5- a1b2 Mar 4 1990 MY GAME.TXT" the method is word 5, so
        // the packed size is word 2 and the size word 3; the month is word 7 and the name starts
        // at word 10.
        member.packedSize = Number(words[method - 3].second);
        member.size = Number(words[method - 2].second);
        member.folder = words[method].second == "-lhd-";
        // A Unix mode of a link ("lrwxrwxrwx") or of a special file.
        member.link = std::strchr("lcbps", words[0].second[0]) != nullptr && words[0].second.size() == 10;
        members.push_back(std::move(member));
    }
    return members;
}

// The tests run from the most telling message to the vaguest, and the first match decides. A disk
// image that matches none of them gets the file system message, so the header test after it
// applies to archives only.
std::string ToolComplaintInWords(std::string_view output, ToolFormat format) {
    const bool image = IsDiskImage(format);
    auto named = [&](std::string_view marker) -> std::string {
        const std::size_t at = output.find(marker);
        if (at == std::string_view::npos) return {};
        std::size_t end = output.find('\n', at);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view name = output.substr(at + marker.size(), end - at - marker.size());
        // An empty result means the marker was not found, so a marker with no name behind it gives
        // "?" instead.
        return Quoted(name.empty() ? std::string_view("?") : name);
    };
    if (output.find("Unexpected end of archive") != std::string_view::npos ||
        output.find("Unexpected end of data") != std::string_view::npos) {
        return image ? "it is cut short: the image ends before its file system does" : "it is cut short";
    }
    if (const std::string name = named("Data Error : "); !name.empty()) {
        return image ? "the clusters of '" + name + "' cannot be read: a loop or a break in the FAT"
                     : "the packed bytes of '" + name + "' are damaged";
    }
    if (const std::string name = named("CRC Failed : "); !name.empty()) {
        return "'" + name + "' does not match its checksum";
    }
    if (output.find("CRC error") != std::string_view::npos) return "a member does not match its checksum";
    if (image) return "its FAT file system cannot be read: a loop or a break in the FAT, or a damaged boot sector";
    if (output.find("Headers Error") != std::string_view::npos) return "its headers are damaged";
    return "the unpacker found it unreadable";
}

// Returns the first refusal in listing order. The budget is local to this call, so nothing counted
// from the listing carries over to the later check of the unpacked tree.
platform::Result<> CheckListing(const std::vector<ListedMember>& members, const Limits& limits) {
    UnpackBudget budget(limits);
    for (const ListedMember& member : members) {
        const std::string name = NameAsUtf8(member.path);
        if (const platform::Result<std::vector<std::string>> parts = SplitMemberName(name); !parts) {
            return platform::Fail(parts.error());
        }
        if (platform::Result<> counted = budget.AddMember(); !counted) return counted;
        const std::string shown = "member '" + Quoted(name) + "'";
        // A member that is both a link and password-protected is refused as a link.
        if (member.link) return Refusal(shown + " is a link or a special file");
        if (member.encrypted) return Refusal(shown + " is password-protected");
        // Folders count towards the number of members but not towards the sizes.
        if (!member.folder) {
            if (platform::Result<> ended = budget.EndMember(name, member.size, member.packedSize); !ended) return ended;
        }
    }
    return {};
}

}  // namespace source
