// The colours a user chose for an issue read from an archive or image, kept between runs in the
// user's state folder, since the unpacked folder goes at the end of each run and the archive
// itself is never written to.
#pragma once

#include <string>

#include "platform/services.h"
#include "system/result.h"

namespace source {

// The file that keeps the colours for an archive of that digest:
// $XDG_STATE_HOME/lumora/colours/DIGEST.CLR, where XDG_STATE_HOME (of `environment`) counts
// only as an absolute path and is otherwise ~/.local/state. Empty when neither it nor HOME is
// usable.
std::string SavedColoursFile(const std::string& digest, platform::Environment& environment);

// The name of the colour file in `folder` in any letter case (the first in byte order), or
// "LUMORA.CLR" when there is none. The name alone, without the folder.
std::string ColourFileName(const std::string& folder);

// The bytes of a small regular file (at most 4 KB is read); fails with the DOS code when it
// cannot be read.
platform::Result<std::string> ReadSmallFile(const std::string& path);

// Writes `bytes` as `path` through a new file renamed over it (issue::ReplaceFile), making the
// folders on the way (mode 0700). Fails with a one-line reason; an old file then stays whole.
platform::Result<> ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace source
