// The operating system's files, with failures given as DOS error numbers.
#include "files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cstdlib>
#include <vector>

#include "system/dos_errors.h"

namespace platform {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

EntryKind PosixFolderLookup::Look(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::missing;
    // A link counts as what it leads to, and as an entry of its own when it leads nowhere.
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return EntryKind::other;
    return S_ISDIR(info.st_mode) ? EntryKind::folder : EntryKind::other;
}

std::vector<std::string> PosixFolderLookup::List(const std::string& path) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(folder);
    return names;
}

std::string LocateFile(std::string_view name) {
    PosixFolderLookup folders;
    return ResolveName(folders, {}, name).path;
}

std::string PosixFileSystem::Locate(std::string_view name) { return LocateFile(name); }

Result<int> PosixFileSystem::OpenRead(const std::string& name) {
    // A name with a NUL byte in it would open only its first part: no such file.
    if (name.empty() || name.find('\0') != std::string::npos) return DosFailure(dos::fileNotFound);
    const std::string path = LocateFile(name);
    // O_NONBLOCK: a named pipe must not hang the reader; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return DosFailure(DosErrorForErrno(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return DosFailure(dos::accessDenied);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Result<std::size_t> PosixFileSystem::Read(int handle, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(handle, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return DosFailure(dos::diskReadError);
    }
}

Result<CreatedFile> PosixFileSystem::CreateBeside(const std::string& name) {
    std::string pattern = name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // A file the user may not write is not replaced, as a write-protected diskette keeps its
    // files, nor one that nobody may write, which is DOS's read-only file even to the system's
    // administrator; one that may be written keeps its permissions. A symbolic link is replaced by the
    // new file and never followed: its target may lie outside the folder.
    struct stat old {};
    const bool replacesFile = ::lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacesFile && ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)) {
        return DosFailure(dos::accessDenied);
    }
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return DosFailure(DosErrorForErrno(errno));
    // Otherwise the permissions the user would get for a newly created file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, replacesFile ? old.st_mode & 0777 : 0666 & ~mask);
    return CreatedFile{fd, std::string(buffer.data())};
}

Result<> PosixFileSystem::Write(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(handle, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return DosFailure(dos::diskWriteError);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

Result<> PosixFileSystem::SyncAndClose(int handle) {
    const bool synced = ::fsync(handle) == 0;
    const bool closed = ::close(handle) == 0;
    if (!synced || !closed) return DosFailure(dos::diskWriteError);
    return {};
}

Result<> PosixFileSystem::Close(int handle) {
    if (::close(handle) != 0) return DosFailure(dos::diskReadError);
    return {};
}

Result<> PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return DosFailure(DosErrorForErrno(errno));
    return {};
}

Result<> PosixFileSystem::Remove(const std::string& name) {
    if (::unlink(name.c_str()) != 0) return DosFailure(DosErrorForErrno(errno));
    return {};
}

}  // namespace platform
