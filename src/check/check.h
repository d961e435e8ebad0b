// `lumora check`: every fault of an issue in one run, found with the reader's own readers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/name_resolver.h"
#include "report/finding.h"

namespace check {

// A regular file of the issue's folder, named relative to it with '/' between folders.
struct FolderFile {
    std::string name;
    bool executable = false;  // may be run directly
    bool dosProgram = false;  // runs in the DOS emulator
    bool link = false;        // a symbolic link
};

// The issue as the checker sees it: files read the way the reader reads them, and the list of
// what the folder holds.
class IssueFolder {
public:
    virtual ~IssueFolder() = default;
    virtual platform::FileSystem& Files() = 0;
    // The folders as the name resolver walks them.
    virtual platform::FolderLookup& Folders() = 0;
    virtual std::vector<FolderFile> List() = 0;
};

struct CheckResult {
    std::vector<Finding> findings;  // in file order
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

CheckResult CheckIssue(IssueFolder& folder);

}  // namespace check
