// Archives that libarchive reads: ZIP, LHA/LZH, 7z, CAB, ISO 9660 and tar, unpacked member by
// member through the rules of member_rules.h into a MemberSink.
#pragma once

#include <cstddef>
#include <string>

#include "source/member_rules.h"
#include "source/unpack_watch.h"
#include "source/unpacked_tree.h"

namespace source {

// Where the archive's bytes come from: an open file (fd >= 0, left open) or memory.
struct ArchiveBytes {
    int fd = -1;
    const void* data = nullptr;
    std::size_t size = 0;
};

enum class UnpackOutcome {
    unpacked,
    notRecognised,  // no format libarchive reads: maybe a disk image or an ARJ archive
    needsTool,      // a ZIP whose compression libarchive lacks (PKZIP 1.x): try another unpacker
    lhaNeedsTool,   // an LHA archive in a method libarchive lacks (LArc's -lz5-): try lhasa
};

// Unpacks every member. `watch` may be null (no signals, no progress). Fails with the reason
// when the archive is refused.
platform::Result<UnpackOutcome> UnpackWithLibarchive(const ArchiveBytes& bytes, MemberSink& sink, UnpackBudget& budget,
                                                     UnpackWatch* watch);

}  // namespace source
