// The reader's side of the unpacking helper: lumora-unpack started as a child for an archive or
// image, its progress and result read over a pipe, its failures turned into one line.
#pragma once

#include <string>

#include "platform/services.h"
#include "source/issue_source.h"
#include "source/unpack_watch.h"
#include "system/confinement.h"
#include "system/result.h"

namespace source {

// The helper's name, and where it is looked for: among the installed helper programs, or beside
// the running program in the build tree.
inline constexpr const char* unpackHelperName = "lumora-unpack";
std::string UnpackHelperPath();

// What the helper may reach: write only in the private `folder`, read the system's programs and
// libraries (those LD_LIBRARY_PATH and LD_PRELOAD of `environment` name too), itself and the
// archive at `path`, open /dev/null; no network (the confinement's).
platform::ConfinementRules UnpackerConfinementRules(const std::string& program, const std::string& path,
                                                    const std::string& folder, platform::Environment& environment);

// What the helper unpacked.
struct HelperOutcome {
    IssueKind kind = IssueKind::archive;
    std::string digest;  // the input's SHA-256 in hex; empty when the helper could not read it
};

// Runs `program` (in the process's own environment; `environment` is where the confinement
// learns which library paths it is given) to unpack `path` into the existing, empty folder `folder` under `limits`.
// Progress goes to `watch` (as a share of 100). An ending signal noted by `watch` kills the
// helper (and whatever it started) at once; the caller then sees `watch.NotedSignal()`. The
// helper runs confined (UnpackerConfinementRules), in a process group of its own, so a key typed
// at the terminal reaches the reader only, and it dies with the reader. Where the kernel cannot
// confine it, it is not started. An error's message is why not, one line; its code is 0.
platform::Result<HelperOutcome> RunUnpackHelper(const std::string& program, const std::string& path,
                                                const std::string& folder, const Limits& limits, UnpackWatch& watch,
                                                platform::Environment& environment);

}  // namespace source
