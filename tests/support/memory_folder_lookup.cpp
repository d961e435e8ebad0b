// A tree of folders in memory for the name resolver.
#include "support/memory_folder_lookup.h"

namespace testing_support {

namespace {

// The parts of `path` after "." and ".." have been applied, or nothing when ".." climbs above
// the top; a trailing '/' is noted in `folderOnly`.
bool Normalise(const std::string& path, std::vector<std::string>& parts, bool& folderOnly) {
    folderOnly = !path.empty() && path.back() == '/';
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t k = 0; k < count; ++k) path += (k ? "/" : "") + parts[k];
    return path;
}

}  // namespace

void MemoryFolderLookup::Add(const std::string& entry) {
    std::vector<std::string> parts;
    bool folder = false;
    Normalise(entry, parts, folder);
    for (std::size_t k = 1; k < parts.size(); ++k) folders_.insert(Joined(parts, k));
    (folder ? folders_ : files_).insert(Joined(parts, parts.size()));
}

platform::EntryKind MemoryFolderLookup::Look(const std::string& path) {
    ++looks;
    // Every entry lies below the current folder: nothing is found from the root.
    if (!path.empty() && path.front() == '/') return platform::EntryKind::missing;
    // Every folder on the way must be one: "A/.." is missing when A is not a folder.
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) break;
        std::vector<std::string> parts;
        bool folderOnly = false;
        if (!Normalise(path.substr(0, end), parts, folderOnly)) return platform::EntryKind::missing;
        const std::string above = Joined(parts, parts.size());
        if (!above.empty() && !folders_.count(above)) return platform::EntryKind::missing;
        start = end + 1;
    }
    std::vector<std::string> parts;
    bool folderOnly = false;
    if (!Normalise(path, parts, folderOnly)) return platform::EntryKind::missing;
    const std::string whole = Joined(parts, parts.size());
    if (whole.empty() || folders_.count(whole)) return platform::EntryKind::folder;
    if (!folderOnly && files_.count(whole)) return platform::EntryKind::other;
    return platform::EntryKind::missing;
}

std::vector<std::string> MemoryFolderLookup::List(const std::string& path) {
    ++lists;
    std::vector<std::string> names;
    if (Look(path) != platform::EntryKind::folder) return names;
    --looks;  // the test above is the listing's own
    std::vector<std::string> parts;
    bool folderOnly = false;
    Normalise(path, parts, folderOnly);
    const std::string prefix = parts.empty() ? "" : Joined(parts, parts.size()) + "/";
    for (const auto* set : {&files_, &folders_}) {
        for (const std::string& entry : *set) {
            if (entry.compare(0, prefix.size(), prefix) == 0 && entry.size() > prefix.size() &&
                entry.find('/', prefix.size()) == std::string::npos) {
                names.push_back(entry.substr(prefix.size()));
            }
        }
    }
    return names;
}

}  // namespace testing_support
