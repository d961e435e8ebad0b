// The unpacking itself, as the helper program lumora-unpack does it: libarchive for what it
// reads, 7-Zip as a child for the rest, each member checked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services.h"
#include "source/issue_source.h"
#include "source/unpack_watch.h"
#include "system/result.h"

namespace source {

// Unpacks the file open at `fd` (read from its start; `size` bytes, named `path`) into the
// existing, empty folder `folder`. Returns the kind, or fails with the reason (what was written
// stays for the caller to remove). Only the contents of `folder` are ever changed, never the
// folder itself. The tools are looked for along PATH of `environment`.
platform::Result<IssueKind> UnpackIssueFile(int fd, std::uint64_t size, const std::string& path,
                                            const std::string& folder, const Limits& limits, UnpackWatch& watch,
                                            platform::Environment& environment);

}  // namespace source
