// The file operations the reader uses, behind an interface so that tests can make them fail.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Every operation returns 0 or a DOS error number; none throws.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens a regular file for reading. Directories and special files are refused (access
    // denied), and opening never blocks.
    virtual int OpenRead(const std::string& name, int& handle) = 0;
    // Reads up to `size` bytes; `got` is 0 at the end of the file.
    virtual int Read(int handle, char* buffer, std::size_t size, std::size_t& got) = 0;
    // Creates a new, empty file beside `name` with a name of its own, for writing.
    virtual int CreateBeside(const std::string& name, int& handle, std::string& createdName) = 0;
    virtual int Write(int handle, const char* data, std::size_t size) = 0;
    // Makes the written bytes durable, then closes.
    virtual int SyncAndClose(int handle) = 0;
    virtual int Close(int handle) = 0;
    // Replaces `to` by `from` in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& name) = 0;
};

// The file system of the operating system, relative to the current directory.
class PosixFileSystem final : public FileSystem {
public:
    int OpenRead(const std::string& name, int& handle) override;
    int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override;
    int CreateBeside(const std::string& name, int& handle, std::string& createdName) override;
    int Write(int handle, const char* data, std::size_t size) override;
    int SyncAndClose(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& name) override;
};

// Whether `path` names a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);

}  // namespace platform
