// What the unpacking helper tells the reader over its pipe: one line per message, each ended by
// a line feed.
//   progress N                  N the share of the input read so far, 0 to 100
//   unpacked archive|image HEX  done; HEX the SHA-256 of the input (64 hex digits), or "-"
//   refused REASON              the input is refused; REASON is one line
#pragma once

#include <string>
#include <string_view>

#include "source/issue_source.h"

namespace source {

struct HelperMessage {
    enum class Type { progress, unpacked, refused, unknown };
    Type type = Type::unknown;
    unsigned share = 0;                   // progress
    IssueKind kind = IssueKind::archive;  // unpacked: archive or diskImage
    std::string digest;                   // unpacked: lower-case hex, empty for "-"
    std::string reason;                   // refused: printable, never empty
};

std::string ProgressLine(unsigned share);
// `kind` must be archive or diskImage; `digest` 64 hex digits or empty.
std::string UnpackedLine(IssueKind kind, const std::string& digest);
// Control characters in `reason` (a line end among them) are sent as '?'.
std::string RefusedLine(std::string_view reason);

// Reads one line without its line end. Anything not exactly in the form above is unknown: the
// helper reads a stranger's bytes, so its words are checked before the reader takes them.
HelperMessage ParseHelperLine(std::string_view line);

}  // namespace source
