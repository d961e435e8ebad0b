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
    // Through file descriptors: the file is opened without following a link anywhere on its
    // path, and replaced by a rename in its own folder right after its name was seen to still
    // name the file that was read (device and inode).
    RepairOpening OpenForRepair(const std::string& name, std::size_t limit, FileToRepair& file) override;
    platform::Result<> ReplaceRepaired(const std::string& name, const FileToRepair& file,
                                       std::string_view bytes) override;

private:
    platform::PosixFileSystem files_;
    platform::PosixFolderLookup folders_;
};

}  // namespace check
