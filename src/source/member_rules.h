// The rules every member of an archive or image must pass before a byte of it is unpacked:
// a name that stays inside the folder, and limits on how much there is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/issue_source.h"
#include "system/result.h"

namespace source {

// The parts of a member's name: `\` and `/` both separate folders (DOS wrote either), empty and
// "." parts are dropped. On a name that would reach outside the folder it is unpacked into (an
// absolute name, a drive, a ".." part) or that no file system takes (control characters, a
// part longer than 255 bytes), fails with the reason the archive is refused.
platform::Result<std::vector<std::string>> SplitMemberName(std::string_view name);

// The failure of an archive refused as hostile or broken: no DOS code, `reason` for the user.
platform::Unexpected<platform::Error> Refusal(std::string reason);

// A name stored without a word on its encoding, as UTF-8: kept when it is well-formed UTF-8,
// otherwise read as code page 437 (bytes below 128 stay as they are).
std::string NameAsUtf8(std::string_view name);

// A member's name made fit for a one-line message: bytes that are not printable as they are
// written as \xNN, and at most 60 characters of it.
std::string Quoted(std::string_view name);

// What has been unpacked so far, against the limits. Each call succeeds while the limits hold,
// and otherwise fails with the reason for refusing the archive.
class UnpackBudget {
public:
    explicit UnpackBudget(const Limits& limits) : limits_(limits) {}

    // One more member (a file or a folder).
    platform::Result<> AddMember();
    // `unpacked` bytes of the member `name` in hand so far, from about `packed` bytes of the
    // archive. An unpacker reads ahead of what it has used, so while the member grows its packed
    // size is given the slack of one read (`packedSlack`); EndMember judges it exactly.
    platform::Result<> Grow(std::string_view name, std::uint64_t unpacked, std::uint64_t packed);
    // The member in hand is complete, with these sizes (a packed size of 0 counts as 1 byte):
    // its bytes count towards the total.
    platform::Result<> EndMember(std::string_view name, std::uint64_t unpacked, std::uint64_t packed);

    // The same for a member of a solid archive (7z's blocks, a compressed tar, CAB's folders),
    // whose bytes come out of one packed stream shared with the members before it: the first
    // member of a block carries all its packed bytes, the others none. What is judged is the
    // stream: all bytes unpacked so far, this member's `unpacked` included, against the
    // `packedSoFar` bytes of the archive read so far.
    platform::Result<> GrowSolid(std::string_view name, std::uint64_t unpacked, std::uint64_t packedSoFar);
    platform::Result<> EndSolidMember(std::string_view name, std::uint64_t unpacked, std::uint64_t packedSoFar);

    static constexpr std::uint64_t packedSlack = 64 * 1024;

    std::uint64_t UnpackedBytes() const { return finishedBytes_ + memberBytes_; }

private:
    platform::Result<> Expanded(std::string_view name, std::uint64_t unpacked, std::uint64_t packed) const;
    platform::Result<> Total() const;

    Limits limits_;
    std::size_t members_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t memberBytes_ = 0;
};

}  // namespace source
