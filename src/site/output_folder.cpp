// The export's output folder through a descriptor of its own and openat/renameat.
#include "site/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "system/dos_errors.h"

namespace exporter {

namespace {

// A failed system call on `what`, with the errno's words and its DOS meaning's code.
platform::Unexpected<platform::Error> Failed(const std::string& what, int error) {
    return platform::Fail(platform::DosErrorForErrno(error), what + ": " + std::strerror(error));
}

// Whether the folder open at `descriptor` holds any entry besides "." and "..".
bool HoldsAnything(int descriptor) {
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's own stays open for later use.
    const int copy = ::dup(descriptor);
    // A folder that cannot be listed counts as holding something, so Open refuses it unless
    // forced.
    if (copy < 0) return true;
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        return true;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

}  // namespace

bool LiesWithin(const std::string& path, const std::string& folder) {
    struct stat target {};
    if (::stat(folder.c_str(), &target) != 0) return false;
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and only tidies the
    // rest, so a folder not made yet can be asked about.
    std::filesystem::path at = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) at = std::filesystem::absolute(path, error);
    while (true) {
        struct stat status {};
        // A step that does not exist fails stat and the climb goes on: for /a/b/new against /a,
        // new is missing, b is another inode, and /a matches.
        if (::stat(at.c_str(), &status) == 0 && status.st_dev == target.st_dev && status.st_ino == target.st_ino) {
            return true;
        }
        // The root is its own parent, so the climb ends there, after the root itself has been
        // compared.
        if (at == at.parent_path() || at.empty()) return false;
        at = at.parent_path();
    }
}

platform::Result<OutputFolder> OutputFolder::Open(const std::string& path, bool force) {
    if (path.empty()) return platform::Fail(0, "no output folder given");
    // mkdir makes the last folder only, so a missing parent is an error. EEXIST may also mean a
    // plain file, which O_DIRECTORY turns down in the open below.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return Failed(path, errno);
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Failed(path, errno);
    if (!force && HoldsAnything(folder)) {
        ::close(folder);
        return platform::Fail(0, path + ": the folder is not empty (--force writes into it)");
    }
    return OutputFolder(path, folder);
}

// The moved-from object is left with -1, which the destructor skips, so the descriptor is closed
// once.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : path_(std::move(other.path_)), folder_(std::exchange(other.folder_, -1)) {}

OutputFolder::~OutputFolder() {
    if (folder_ >= 0) ::close(folder_);
}

platform::Result<> OutputFolder::Write(std::string_view name, std::string_view bytes) {
    const std::string target(name);
    // Barring a leading dot also keeps targets apart from the temporary names, which start with
    // one.
    if (target.empty() || target.find('/') != std::string::npos || target[0] == '.') {
        throw std::invalid_argument("not a plain file name: " + target);
    }
    const std::string temporary = "." + target + ".part";
    // O_TRUNC clears a leftover of an interrupted run; O_NOFOLLOW makes the open fail if the
    // temporary name is a symbolic link.
    const int file = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) return Failed(path_ + "/" + target, errno);
    std::size_t written = 0;
    // write may take fewer bytes than offered: of 10000, a first call may take 4096 and the next
    // is offered 5904. Empty input skips the loop and gives an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, hence EIO. The value is saved first because close
            // and unlinkat may change errno.
            const int error = n < 0 ? errno : EIO;
            ::close(file);
            ::unlinkat(folder_, temporary.c_str(), 0);
            return Failed(path_ + "/" + target, error);
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so this is checked before the file
    // gets its final name.
    if (::close(file) != 0) {
        const int error = errno;
        ::unlinkat(folder_, temporary.c_str(), 0);
        return Failed(path_ + "/" + target, error);
    }
    if (::renameat(folder_, temporary.c_str(), folder_, target.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder_, temporary.c_str(), 0);
        return Failed(path_ + "/" + target, error);
    }
    return {};
}

}  // namespace exporter
