// An issue in memory for the checker's tests and its fuzz target: files by name, and which of
// them may be run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "check/check.h"
#include "support/memory_file_system.h"
#include "support/memory_folder_lookup.h"

namespace check_testing {

class MemoryIssue final : public check::IssueFolder {
public:
    testing_support::MemoryFileSystem files;
    std::set<std::string> executables;
    testing_support::MemoryFolderLookup folders;

    platform::FileSystem& Files() override { return files; }
    // The folders as they stand when asked.
    platform::FolderLookup& Folders() override {
        folders = testing_support::MemoryFolderLookup();
        for (const auto& file : files.files) folders.Add(file.first);
        return folders;
    }
    std::vector<check::FolderFile> List() override {
        std::vector<check::FolderFile> listed;
        for (const auto& [name, bytes] : files.files) {
            const bool dos = bytes.rfind("MZ", 0) == 0 || name.ends_with(".COM");
            listed.push_back({name, executables.count(name) != 0, dos, false});
        }
        return listed;
    }
};

}  // namespace check_testing
