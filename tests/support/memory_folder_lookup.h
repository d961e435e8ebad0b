// A tree of folders in memory for the name resolver, counting what it is asked.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "files/name_resolver.h"

namespace testing_support {

// Entries by their paths relative to the current folder, '/' between parts: a path ending in
// '/' is a folder, any other a file. The folders above every entry exist as well.
class MemoryFolderLookup final : public platform::FolderLookup {
public:
    MemoryFolderLookup() = default;
    explicit MemoryFolderLookup(const std::vector<std::string>& entries) {
        for (const std::string& entry : entries) Add(entry);
    }
    void Add(const std::string& entry);
    void Remove(const std::string& file) { files_.erase(file); }

    // "." and ".." and empty parts are taken as the system takes them; a path through a file,
    // or from the root, is missing.
    platform::EntryKind Look(const std::string& path) override;
    std::vector<std::string> List(const std::string& path) override;

    int looks = 0;
    int lists = 0;

private:
    std::set<std::string> files_;
    std::set<std::string> folders_;
};

}  // namespace testing_support
