// Files in memory, with faults that a test can arm.
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "support/memory_folder_lookup.h"
#include "system/reader_end.h"

namespace testing_support {

using platform::DosFailure;
using platform::dos::accessDenied;
using platform::dos::diskReadError;
using platform::dos::diskWriteError;
using platform::dos::fileNotFound;

// Tries the name as written in both maps first; otherwise the resolver searches a tree made from
// all their names. That tree is built anew on each such call, so changes a test makes to the maps
// count at once.
std::string MemoryFileSystem::Locate(std::string_view name) {
    // A name found as it stands needs no tree of folders: the resolver would take it the same.
    const std::string asWritten(name);
    if (files.count(asWritten) || unreadable.count(asWritten)) return asWritten;
    MemoryFolderLookup folders;
    for (const auto& file : files) folders.Add(file.first);
    for (const auto& file : unreadable) folders.Add(file.first);
    return platform::ResolveName(folders, {}, name).path;
}

platform::Result<int> MemoryFileSystem::OpenRead(const std::string& name) {
    ++opens;
    // The countdown moves before the name is looked up, so opens of missing files count too. Armed
    // with 2, the first open leaves 1 and goes on; the second reaches 0, disarms the fault and
    // fails.
    if (failOpenNumber && --*failOpenNumber == 0) {
        failOpenNumber.reset();
        return DosFailure(accessDenied);
    }
    const std::string path = Locate(name);
    // A name that stands in both maps is refused, since this test comes first.
    if (auto it = unreadable.find(path); it != unreadable.end()) return DosFailure(it->second);
    if (!files.count(path)) return DosFailure(fileNotFound);
    const int handle = next_++;
    handles_[handle] = {path, 0, false};
    return handle;
}

platform::Result<std::size_t> MemoryFileSystem::Read(int handle, char* buffer, std::size_t size) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return DosFailure(diskReadError);
    const std::string& bytes = files[it->second.name];
    std::size_t& position = it->second.position;
    // Clamping the position keeps the unsigned subtraction from wrapping. With 10 bytes and the
    // position at 8, a request for 4 gives 2, and the next gives 0, the end of the file.
    const std::size_t got = std::min({size, readChunk, bytes.size() - std::min(position, bytes.size())});
    // Armed at 6, a read of 4 bytes from position 4 fails with nothing copied and the position
    // kept; one that ends exactly at 6 passes.
    if (failReadAt && position + got > *failReadAt) {
        failReadAt.reset();
        return DosFailure(diskReadError);
    }
    std::memcpy(buffer, bytes.data() + position, got);
    position += got;
    return got;
}

platform::Result<platform::CreatedFile> MemoryFileSystem::CreateBeside(const std::string& name) {
    if (failCreate) return DosFailure(accessDenied);
    const int handle = next_++;
    // Handle numbers only grow, so the new names differ: handle 3 for A.TXT makes A.TXT.new3.
    platform::CreatedFile created{handle, name + ".new" + std::to_string(handle)};
    files[created.name] = "";
    handles_[created.handle] = {created.name, 0, true};
    return created;
}

platform::Result<> MemoryFileSystem::Write(int handle, const char* data, std::size_t size) {
    ++writes;
    auto it = handles_.find(handle);
    // Handles from OpenRead are refused here, before the countdown, so such a call does not use up
    // an armed fault.
    if (it == handles_.end() || !it->second.writing) return DosFailure(diskWriteError);
    if (failWriteNumber && --*failWriteNumber == 0) {
        failWriteNumber.reset();
        return DosFailure(diskWriteError);
    }
    files[it->second.name].append(data, size);
    return {};
}

platform::Result<> MemoryFileSystem::SyncAndClose(int handle) {
    // The handle is dropped even when the sync is set to fail, so OpenHandles no longer counts it.
    const bool known = handles_.erase(handle) > 0;
    if (!known || failSync) return DosFailure(diskWriteError);
    return {};
}

platform::Result<> MemoryFileSystem::Close(int handle) {
    if (handles_.erase(handle) == 0) return DosFailure(diskReadError);
    return {};
}

platform::Result<> MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    if (failRename) return DosFailure(accessDenied);
    auto it = files.find(from);
    if (it == files.end()) return DosFailure(fileNotFound);
    // A file already standing under the new name is replaced.
    files[to] = it->second;
    files.erase(from);
    return {};
}

platform::Result<> MemoryFileSystem::Remove(const std::string& name) {
    if (files.erase(name) == 0) return DosFailure(fileNotFound);
    return {};
}

}  // namespace testing_support
