// The file operations the reader uses, behind an interface so that tests can make them fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/name_resolver.h"
#include "system/result.h"

namespace platform {

// A file made by FileSystem::CreateBeside: its handle for writing and the name it was given.
struct CreatedFile {
    int handle = -1;
    std::string name;
};

// Every operation that can fail gives a Result whose error is a DOS error number with its
// meaning (DosFailure); none throws. OpenRead takes a DOS name and finds it as DOS would (see
// ResolveName); the other operations take paths as they stand.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The path of the file or folder that the DOS name `name` stands for (see ResolveName); when
    // there is none, the name as written with '/' for every separator.
    virtual std::string Locate(std::string_view name) = 0;
    // Opens the regular file `name` (a DOS name, found by Locate) for reading: its handle.
    // Directories and special files are refused (access denied), and opening never blocks.
    virtual Result<int> OpenRead(const std::string& name) = 0;
    // Reads up to `size` bytes: how many, 0 at the end of the file.
    virtual Result<std::size_t> Read(int handle, char* buffer, std::size_t size) = 0;
    // Creates a new, empty file beside `name` with a name of its own, for writing, to take
    // `name`'s place (Rename). It has the permissions of the file `name` where that is one; a
    // file `name` the user may not write, or that nobody may write, is refused (access
    // denied). A symbolic link `name` counts as no file: it is replaced, never followed.
    virtual Result<CreatedFile> CreateBeside(const std::string& name) = 0;
    virtual Result<> Write(int handle, const char* data, std::size_t size) = 0;
    // Makes the written bytes durable, then closes.
    virtual Result<> SyncAndClose(int handle) = 0;
    virtual Result<> Close(int handle) = 0;
    // Replaces `to` by `from` in one step.
    virtual Result<> Rename(const std::string& from, const std::string& to) = 0;
    virtual Result<> Remove(const std::string& name) = 0;
};

// The file system of the operating system, relative to the current directory.
class PosixFileSystem final : public FileSystem {
public:
    std::string Locate(std::string_view name) override;
    Result<int> OpenRead(const std::string& name) override;
    Result<std::size_t> Read(int handle, char* buffer, std::size_t size) override;
    Result<CreatedFile> CreateBeside(const std::string& name) override;
    Result<> Write(int handle, const char* data, std::size_t size) override;
    Result<> SyncAndClose(int handle) override;
    Result<> Close(int handle) override;
    Result<> Rename(const std::string& from, const std::string& to) override;
    Result<> Remove(const std::string& name) override;
};

// The folders of the operating system, for ResolveName.
class PosixFolderLookup final : public FolderLookup {
public:
    EntryKind Look(const std::string& path) override;
    std::vector<std::string> List(const std::string& path) override;
};

// The path of what the DOS name `name` stands for, relative to the current directory: the
// ResolveName path of the operating system's folders.
std::string LocateFile(std::string_view name);

// Whether `path` names a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);

}  // namespace platform
