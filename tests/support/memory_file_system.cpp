// Files in memory, with faults that a test can arm.
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "system/reader_end.h"
#include "support/memory_folder_lookup.h"

namespace testing_support {

using platform::dos::accessDenied;
using platform::dos::diskReadError;
using platform::dos::diskWriteError;
using platform::dos::fileNotFound;

std::string MemoryFileSystem::Locate(std::string_view name) {
    // A name found as it stands needs no tree of folders: the resolver would take it the same.
    const std::string asWritten(name);
    if (files.count(asWritten) || unreadable.count(asWritten)) return asWritten;
    MemoryFolderLookup folders;
    for (const auto& file : files) folders.Add(file.first);
    for (const auto& file : unreadable) folders.Add(file.first);
    return platform::ResolveName(folders, {}, name).path;
}

int MemoryFileSystem::OpenRead(const std::string& name, int& handle) {
    ++opens;
    if (failOpenNumber && --*failOpenNumber == 0) {
        failOpenNumber.reset();
        return accessDenied;
    }
    const std::string path = Locate(name);
    if (auto it = unreadable.find(path); it != unreadable.end()) return it->second;
    if (!files.count(path)) return fileNotFound;
    handle = next_++;
    handles_[handle] = {path, 0, false};
    return 0;
}

int MemoryFileSystem::Read(int handle, char* buffer, std::size_t size, std::size_t& got) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return diskReadError;
    const std::string& bytes = files[it->second.name];
    std::size_t& position = it->second.position;
    got = std::min({size, readChunk, bytes.size() - std::min(position, bytes.size())});
    if (failReadAt && position + got > *failReadAt) {
        failReadAt.reset();
        got = 0;
        return diskReadError;
    }
    std::memcpy(buffer, bytes.data() + position, got);
    position += got;
    return 0;
}

int MemoryFileSystem::CreateBeside(const std::string& name, int& handle, std::string& createdName) {
    if (failCreate) return accessDenied;
    createdName = name + ".new" + std::to_string(next_);
    files[createdName] = "";
    handle = next_++;
    handles_[handle] = {createdName, 0, true};
    return 0;
}

int MemoryFileSystem::Write(int handle, const char* data, std::size_t size) {
    ++writes;
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.writing) return diskWriteError;
    if (failWriteNumber && --*failWriteNumber == 0) {
        failWriteNumber.reset();
        return diskWriteError;
    }
    files[it->second.name].append(data, size);
    return 0;
}

int MemoryFileSystem::SyncAndClose(int handle) {
    const bool known = handles_.erase(handle) > 0;
    if (!known || failSync) return diskWriteError;
    return 0;
}

int MemoryFileSystem::Close(int handle) { return handles_.erase(handle) > 0 ? 0 : diskReadError; }

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    if (failRename) return accessDenied;
    auto it = files.find(from);
    if (it == files.end()) return fileNotFound;
    files[to] = it->second;
    files.erase(from);
    return 0;
}

int MemoryFileSystem::Remove(const std::string& name) { return files.erase(name) > 0 ? 0 : fileNotFound; }

}  // namespace testing_support
