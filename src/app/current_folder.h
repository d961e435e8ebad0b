// The issue in the current directory, as the reader reads it.
#pragma once

#include "check/check.h"

namespace check {

// Lists the regular files under the current directory, at most eight folders deep, without
// following links to folders; a link to a file is listed as the file it names.
class CurrentFolder final : public IssueFolder {
public:
    platform::FileSystem& Files() override { return files_; }
    platform::FolderLookup& Folders() override { return folders_; }
    std::vector<FolderFile> List() override;

private:
    platform::PosixFileSystem files_;
    platform::PosixFolderLookup folders_;
};

}  // namespace check
