// Listing the current directory.
#include "app/current_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "dos/dos_emulator.h"
#include "system/dos_errors.h"

namespace check {

namespace fs = std::filesystem;

std::vector<FolderFile> CurrentFolder::List() {
    constexpr int maxDepth = 8;
    std::vector<FolderFile> files;
    std::error_code error;
    fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it.depth() >= maxDepth) it.disable_recursion_pending();
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        std::string name = it->path().lexically_relative(".").generic_string();
        const bool executable = access(name.c_str(), X_OK) == 0;
        files.push_back({name, executable, platform::IsDosProgram(name), it->is_symlink(ignored)});
    }
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return files;
}

namespace {

// Opens `name` below the current directory with `flags`, following no symbolic link on the
// way (a link among its folders counts as much as one at its end); -1 with errno set.
int OpenWithoutLinks(const std::string& name, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags) | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    const long fd = syscall(SYS_openat2, AT_FDCWD, name.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    // A kernel before openat2: the last part at least is never a link.
    return ::open(name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

// The folder part of `name` ("." for none) and its last part.
std::pair<std::string, std::string> Split(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? std::string("/") : name.substr(0, slash), name.substr(slash + 1)};
}

platform::Result<> Refused(const std::string& name, int error, const std::string& why) {
    return platform::Fail(platform::DosErrorForErrno(error), "cannot write " + name + ": " + why);
}

}  // namespace

RepairOpening CurrentFolder::OpenForRepair(const std::string& name, std::size_t limit, FileToRepair& file) {
    // Non-blocking: a pipe put in place of the file must not hang the repair.
    const int fd = OpenWithoutLinks(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return RepairOpening::skipped;
    struct stat status {};
    RepairOpening result = RepairOpening::skipped;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        result = static_cast<std::uint64_t>(status.st_size) > limit ? RepairOpening::tooLarge : RepairOpening::read;
    }
    if (result == RepairOpening::read) {
        // At most one byte past the limit: a file that grew meanwhile is as large as one that was.
        std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + got, std::min<std::size_t>(bytes.size() - got, limit + 1 - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = RepairOpening::skipped;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            if (got > limit) {
                result = RepairOpening::tooLarge;
                break;
            }
            if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        bytes.resize(got);
        if (result == RepairOpening::read) {
            file.bytes = std::move(bytes);
            file.device = status.st_dev;
            file.inode = status.st_ino;
            file.mode = status.st_mode & 07777;
        }
    }
    ::close(fd);
    return result;
}

platform::Result<> CurrentFolder::ReplaceRepaired(const std::string& name, const FileToRepair& file,
                                                  std::string_view bytes) {
    // A file nobody may write stays as it is, as a write-protected diskette would.
    if ((file.mode & 0222) == 0) return Refused(name, EACCES, "it is write-protected");
    const auto [folderName, base] = Split(name);
    const int folder = OpenWithoutLinks(folderName, O_RDONLY | O_DIRECTORY);
    if (folder < 0) return Refused(name, errno, std::strerror(errno));
    const std::string temporary = "." + base + ".lumora-fix-" + std::to_string(::getpid());
    const int out = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(folder);
        return Refused(name, error, std::strerror(error));
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (error == 0 && ::fchmod(out, file.mode) != 0) error = errno;
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    std::string why = error != 0 ? std::strerror(error) : std::string();
    if (error == 0) {
        // The name must still name the file that was read: another user of the folder may
        // have put something else, a link to a file outside say, in its place meanwhile.
        struct stat now {};
        if (::fstatat(folder, base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            static_cast<std::uint64_t>(now.st_dev) != file.device ||
            static_cast<std::uint64_t>(now.st_ino) != file.inode) {
            error = EBUSY;
            why = "it was replaced while it was being repaired; it is left as it is";
        } else if (::renameat(folder, temporary.c_str(), folder, base.c_str()) != 0) {
            error = errno;
            why = std::strerror(error);
        }
    }
    if (error != 0) ::unlinkat(folder, temporary.c_str(), 0);
    ::close(folder);
    if (error != 0) return Refused(name, error, why);
    return {};
}

}  // namespace check
