// Files in memory, with faults that a test can arm.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace testing_support {

class MemoryFileSystem final : public platform::FileSystem {
public:
    // The files, by name, with their bytes.
    std::map<std::string, std::string> files;
    // Names that exist but cannot be opened (the DOS error to give).
    std::map<std::string, int> unreadable;

    // Faults: each fires once when armed, counting operations from now.
    std::optional<int> failOpenNumber;      // the n-th OpenRead (1-based) fails with 5
    std::optional<std::size_t> failReadAt;  // a Read whose bytes would pass this offset fails with 100
    bool failCreate = false;
    std::optional<int> failWriteNumber;  // the n-th Write (1-based) fails with 101
    bool failSync = false;
    bool failRename = false;
    std::size_t readChunk = 4096;  // bytes a Read gives at most

    int opens = 0;
    int writes = 0;

    // Names are found as DOS finds them, over the folders the names of `files` and `unreadable`
    // make.
    std::string Locate(std::string_view name) override;
    platform::Result<int> OpenRead(const std::string& name) override;
    platform::Result<std::size_t> Read(int handle, char* buffer, std::size_t size) override;
    platform::Result<platform::CreatedFile> CreateBeside(const std::string& name) override;
    platform::Result<> Write(int handle, const char* data, std::size_t size) override;
    platform::Result<> SyncAndClose(int handle) override;
    platform::Result<> Close(int handle) override;
    platform::Result<> Rename(const std::string& from, const std::string& to) override;
    platform::Result<> Remove(const std::string& name) override;

    // Handles still open.
    std::size_t OpenHandles() const { return handles_.size(); }

private:
    struct Handle {
        std::string name;
        std::size_t position = 0;
        bool writing = false;
    };
    std::map<int, Handle> handles_;
    int next_ = 3;
};

}  // namespace testing_support
