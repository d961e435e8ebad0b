// What libarchive does not read, unpacked by a tool run as a child without a shell: 7-Zip
// (Debian package 7zip) for ARJ archives, ZIPs in the compressions of PKZIP 1.x (Shrink,
// Reduce, Implode), and FAT12/FAT16 disk images, with or without a partition table; lhasa
// (Debian package lhasa) for LHA archives in the methods libarchive lacks (LArc's -lz5-).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/issue_source.h"
#include "source/unpack_watch.h"
#include "system/result.h"

namespace source {

enum class ToolFormat { zip, arj, diskImage, partitionedDisk, lha };

inline bool IsDiskImage(ToolFormat format) {
    return format == ToolFormat::diskImage || format == ToolFormat::partitionedDisk;
}

// The format a file's first bytes (up to 512) show, among those only the tool reads: an ARJ
// header, the boot sector of a FAT file system, or a partition table (a hard disk's first
// sector) that holds a FAT partition.
std::optional<ToolFormat> ToolFormatOf(std::string_view head, std::uint64_t size);

// One member as the tool's listing ("7zz l -slt", "lha v") names it.
struct ListedMember {
    std::string path;
    bool folder = false;
    bool encrypted = false;
    bool link = false;  // a symbolic or hard link, or a special file
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
};

// The members of a technical listing, after its "----------" line. Records whose lines cannot
// be read are left out; the walk of the unpacked tree checks what the tool wrote anyway.
std::vector<ListedMember> ParseListing(std::string_view listing);

// The members of lhasa's verbose listing, the lines between its two lines of dashes.
std::vector<ListedMember> ParseLhaListing(std::string_view listing);

// A tool's own report of what went wrong, in words for the user: a damaged or cut archive or
// image, a loop in a FAT. Never names the descriptor the input came through.
std::string ToolComplaintInWords(std::string_view output, ToolFormat format);

// Refuses, with the reason, a listing whose members break a rule of member_rules.h.
platform::Result<> CheckListing(const std::vector<ListedMember>& members, const Limits& limits);

// Unpacks `path` into the existing, empty folder `folder` with the tool found along `searchPath`
// (a colon-separated list, as PATH) and checks what was written; fails with the reason the
// archive or image is refused.
platform::Result<> UnpackWithTool(ToolFormat format, const std::string& path, const std::string& folder,
                                  const Limits& limits, UnpackWatch& watch, std::string_view searchPath);

}  // namespace source
