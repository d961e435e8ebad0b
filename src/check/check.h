// `lumora check`: every fault of an issue in one run, found with the reader's own readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "files/name_resolver.h"
#include "report/finding.h"
#include "system/result.h"

namespace check {

// A regular file of the issue's folder, named relative to it with '/' between folders.
struct FolderFile {
    std::string name;
    bool executable = false;  // may be run directly
    bool dosProgram = false;  // runs in the DOS emulator
    bool link = false;        // a symbolic link
};

// A file opened once for a repair: its bytes as read from what was opened, and which file it
// was, so that it is replaced only while its name still names that same file.
struct FileToRepair {
    std::string bytes;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;  // its permission bits, which the repaired file keeps
};

// What opening a file for a repair found.
enum class RepairOpening { read, skipped, tooLarge };

// The issue as the checker sees it: files read the way the reader reads them, and the list of
// what the folder holds.
class IssueFolder {
public:
    virtual ~IssueFolder() = default;
    virtual platform::FileSystem& Files() = 0;
    // The folders as the name resolver walks them.
    virtual platform::FolderLookup& Folders() = 0;
    virtual std::vector<FolderFile> List() = 0;

    // For --fix. Opens the file `name` once, never through a symbolic link, and reads it
    // whole into `file` when it is a regular file of at most `limit` bytes: `skipped` for a
    // link, a folder, a device or a file that cannot be read, `tooLarge` (nothing read beyond
    // the limit) for a larger one. The base works through Files() and List().
    virtual RepairOpening OpenForRepair(const std::string& name, std::size_t limit, FileToRepair& file);
    // Writes `bytes` beside `name` and renames them over it, but only while `name` still names
    // the file `file` was read from; otherwise nothing changes. The base works through Files().
    virtual platform::Result<> ReplaceRepaired(const std::string& name, const FileToRepair& file,
                                               std::string_view bytes);
};

struct CheckResult {
    std::vector<Finding> findings;  // in file order
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

CheckResult CheckIssue(IssueFolder& folder);

}  // namespace check
