// The one way a file of ours is written: beside the old one, then renamed over it.
#pragma once

#include <string>
#include <string_view>

#include "files/file_system.h"
#include "system/result.h"

namespace issue {

// Writes `contents` as the whole of the file at `path` (taken as it stands) without ever leaving
// a partial or damaged file under that name: the bytes go to a new file beside it
// (FileSystem::CreateBeside, which keeps the old file's permissions and refuses one that may not
// be written), which replaces `path` only once it is complete and on disk. On any failure the old
// file stays as it was, the new one is removed, and the error names `path` and the DOS code.
platform::Result<> ReplaceFile(platform::FileSystem& files, const std::string& path, std::string_view contents);

// ReplaceFile for the DOS name `name`, found as FileSystem::Locate finds it: an existing file of
// the name in another letter case is the one replaced, under its own name, so that the folder
// never holds two of them.
platform::Result<> ReplaceFileContents(platform::FileSystem& files, const std::string& name, std::string_view contents);

}  // namespace issue
