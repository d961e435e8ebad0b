// The private folder, the writer of unpacked members and the search for the issue's folder.
#include "source/unpacked_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/name_resolver.h"
#include "issue/file_names.h"
#include "source/member_rules.h"

namespace source {

namespace {

// `name` in the folder `folder` ("" for the top), as a relative path.
std::string Child(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty()) path += '/';
    path.append(name);
    return path;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string name;
    for (const std::string& part : parts) {
        if (!name.empty()) name += '/';
        name += part;
    }
    return name;
}

}  // namespace

namespace {

constexpr std::string_view privatePrefix = "lumora-";
constexpr std::size_t privateRandomLength = 6;  // mkdtemp's XXXXXX

// Takes exactly the names mkdtemp can make from the pattern: the 7 characters of the prefix and 6
// letters or digits, 13 in all. "lumora-aB3xY9" passes, while "lumora-old" is too short, so the
// sweep leaves it alone.
bool IsPrivateFolderName(std::string_view name) {
    if (!name.starts_with(privatePrefix) || name.size() != privatePrefix.size() + privateRandomLength) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(privatePrefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Whether the folder open at `fd` is still the one named `path` (not removed meanwhile).
bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    // Device and inode number together identify a folder. lstat is used so that a symbolic link
    // put at the path does not count as the folder it points to.
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

std::string TemporaryBase(platform::Environment& environment) {
    std::string tmpdir = environment.Get("TMPDIR");
    struct stat info {};
    // stat follows links, so a TMPDIR that is a link to a folder is accepted. An empty or relative
    // value fails the first test.
    if (tmpdir.starts_with('/') && ::stat(tmpdir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return tmpdir;
    return "/tmp";
}

platform::Result<PrivateFolder> PrivateFolder::Make(platform::Environment& environment) {
    const std::string base = TemporaryBase(environment);
    // Between mkdtemp and the lock another reader's sweep may take the new folder for a stale
    // one and remove it; then another is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // mkdtemp replaces the X's in place, so from then on `pattern` is the path of the new
        // folder.
        std::string pattern = base + "/" + std::string(privatePrefix) + std::string(privateRandomLength, 'X');
        if (::mkdtemp(pattern.data()) == nullptr) {
            return Refusal(std::string("cannot make a private folder for unpacking: ") + std::strerror(errno));
        }
        const int lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The order matters: the name is checked only once the lock is held. A sweep removes a
        // folder while holding that same lock, so after it is ours the folder is either still
        // named, and no sweep will take it, or already gone.
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && StillNamed(lock, pattern)) {
            return PrivateFolder(std::move(pattern), lock);
        }
        if (lock >= 0) ::close(lock);
    }
    return Refusal("cannot make a private folder for unpacking: each new one was removed at once");
}

int PrivateFolder::DisownLock() {
    const int lock = lockFd_;
    lockFd_ = -1;
    return lock;
}

std::vector<std::string> SweepStaleFolders(platform::Environment& environment) {
    std::vector<std::string> problems;
    const std::string base = TemporaryBase(environment);
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr) return problems;
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsPrivateFolderName(entry->d_name)) continue;
        struct stat named {};
        // The owner and type are read from the entry itself, not from what a link points to, so a
        // link with a fitting name is passed over.
        if (::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode) ||
            named.st_uid != self) {
            continue;
        }
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // In use while its owner holds the lock; a folder of an owner that ended is free.
        const bool stale = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                           opened.st_ino == named.st_ino && opened.st_uid == self &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale) {
            const std::string path = base + "/" + entry->d_name;
            // The lock stays held until the close below, so that PrivateFolder::Make, if it has
            // just made this folder, fails to lock it or finds it gone, and makes another.
            RemoveTree(path);
            struct stat left {};
            // RemoveTree reports no failure, so whether the folder is still there tells the
            // outcome.
            if (::lstat(path.c_str(), &left) == 0) {
                problems.push_back("cannot remove " + path + ", left by an earlier run: remove it by hand");
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
    return problems;
}

PrivateFolder::~PrivateFolder() {
    // The folder goes before the lock. Closing the descriptor first would let another reader's
    // sweep start on a folder still being removed. A moved-from object has an empty path and -1,
    // so it does nothing here.
    if (!path_.empty()) RemoveTree(path_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string PrivateFolder::Disown() {
    std::string path = path_;
    // The empty path is what tells the destructor to leave the folder alone.
    path_.clear();
    return path;
}

void RemoveTree(const std::string& path) noexcept {
    std::error_code ignored;
    // A folder the emulator made read-only would keep its files: its owner may always open it up.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator hands out a folder before it goes into it, so the new mode applies in time
        // for the descent. is_directory and chmod both follow links, hence the separate test:
        // without it a link would change the mode of a folder outside the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
    }
    // The removal is tried even when the walk above broke off with an error.
    ignored.clear();
    std::filesystem::remove_all(path, ignored);
}

FolderSink::FolderSink(const std::string& root)
    : rootFd_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

FolderSink::~FolderSink() {
    if (fileFd_ >= 0) ::close(fileFd_);
    if (rootFd_ >= 0) ::close(rootFd_);
}

platform::Result<int> FolderSink::OpenParent(const std::vector<std::string>& parts, std::size_t count) {
    // A copy, because the loop closes each descriptor as it steps down and rootFd_ must stay open.
    // If the root could not be opened in the constructor, dup fails here and the error is reported
    // at the end.
    int fd = ::dup(rootFd_);
    std::string error;
    for (std::size_t i = 0; i < count && fd >= 0; ++i) {
        const char* part = parts[i].c_str();
        // Each part is opened relative to the folder before it, and never through a link, so the
        // walk cannot leave the root. For the parts a, b, x with a count of 2 it ends with a
        // descriptor of a/b, which the caller must close.
        int next = ::openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && ::mkdirat(fd, part, 0700) == 0) {
            next = ::openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // Saved before close can change it. It holds the error of the last call that failed,
        // whether that was openat or mkdirat.
        const int failure = errno;
        ::close(fd);
        fd = next;
        if (fd < 0) {
            error = "cannot unpack '" + Quoted(Joined(parts)) + "': " +
                    (failure == ENOTDIR || failure == ELOOP ? "a file of the same name is in the way"
                                                            : std::strerror(failure));
        }
    }
    if (fd >= 0) return fd;
    return Refusal(error.empty() ? std::string("cannot unpack: ") + std::strerror(errno) : error);
}

platform::Result<> FolderSink::AddFolder(const std::vector<std::string>& parts) {
    // A folder that exists already is simply opened, so a folder member may come twice or after
    // the files in it.
    const platform::Result<int> fd = OpenParent(parts, parts.size());
    if (!fd) return platform::Fail(fd.error());
    ::close(*fd);
    return {};
}

platform::Result<> FolderSink::BeginFile(const std::vector<std::string>& parts) {
    // Without this test, parts.size() - 1 below would wrap round to a huge count.
    if (parts.empty()) return Refusal("a file member has no name");
    const platform::Result<int> parent = OpenParent(parts, parts.size() - 1);
    if (!parent) return platform::Fail(parent.error());
    fileName_ = Joined(parts);
    // O_EXCL fails on any name already present, a link included, so a later member can neither
    // overwrite an earlier one nor write through it.
    fileFd_ = ::openat(*parent, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int failure = errno;
    ::close(*parent);
    if (fileFd_ >= 0) return {};
    if (failure == EEXIST) return Refusal("member '" + Quoted(fileName_) + "' comes twice");
    return Refusal("cannot unpack '" + Quoted(fileName_) + "': " + std::strerror(failure));
}

platform::Result<> FolderSink::Write(const char* bytes, std::size_t size) {
    // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round continues
    // with the remaining 5904. An interrupted call is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fileFd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refusal("cannot unpack '" + Quoted(fileName_) + "': " + std::strerror(errno));
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

platform::Result<> FolderSink::EndFile() {
    const int fd = fileFd_;
    // Cleared before the close, so that the destructor does not close the same number again, even
    // when this close fails. The result is checked because some file systems report a failed write
    // only here.
    fileFd_ = -1;
    if (::close(fd) != 0) return Refusal("cannot unpack '" + Quoted(fileName_) + "': " + std::strerror(errno));
    return {};
}

bool HoldsAFile(const std::string& root) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file follows links, so a link to a file has to be ruled out separately. An
        // error in the walk ends it, and the answer is then false.
        if (it->is_regular_file(error) && !it->is_symlink(error)) return true;
    }
    return false;
}

std::vector<std::string> FoldersWithCatalogue(const std::string& root) {
    std::vector<std::string> found;
    std::vector<std::string> level = {""};
    // Searches one depth at a time and stops after the first depth with a match, so deeper folders
    // are not returned. With the file in a, b and c/d, the result is a and b.
    while (!level.empty() && found.empty()) {
        // readdir gives no fixed order. Sorting the level here also puts the matches in order,
        // since they are added as the level is walked.
        std::sort(level.begin(), level.end());
        std::vector<std::string> next;
        for (const std::string& folder : level) {
            const std::string path = folder.empty() ? root : Child(root, folder);
            DIR* dir = ::opendir(path.c_str());
            if (dir == nullptr) continue;
            bool holds = false;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                struct stat info {};
                // A link is seen as a link, thus neither as a file nor as a folder, and so is
                // neither matched nor entered.
                if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
                if (S_ISREG(info.st_mode) && platform::SameLettersWithoutCase(issue::catalogueFileName, name))
                    holds = true;
                if (S_ISDIR(info.st_mode)) next.push_back(Child(folder, name));
            }
            ::closedir(dir);
            if (holds) found.push_back(folder);
        }
        level = std::move(next);
    }
    return found;
}

}  // namespace source

namespace source {

namespace {

// Takes the reason from errno, so call it before anything else can change that.
platform::Unexpected<platform::Error> Unreadable() {
    return Refusal(std::string("cannot read what was unpacked: ") + std::strerror(errno));
}

// One entry `name` (as the unpacker wrote it) of the folder `dir` of CheckUnpackedTree; `shownPath`
// names the folder in messages.
platform::Result<> CheckEntry(DIR* dir, const std::string& written, const std::string& shownPath, UnpackBudget& budget,
                              int depth);

// One folder of CheckUnpackedTree, open at `fd`; `shownPath` names it in messages.
platform::Result<> CheckFolder(int fd, const std::string& shownPath, UnpackBudget& budget, int depth) {
    // From here the stream owns `fd`, and closedir closes it; the descriptor is closed by hand
    // only when this fails.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return Unreadable();
    }
    // All names are read before the first is checked, because CheckEntry may rename entries, and
    // readdir could then skip one or return it twice. The sorting makes the first fault reported
    // the same on each run.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    // The root has depth 0, so a folder at depth 64 is refused, even an empty one. This bounds the
    // recursion and the descriptors, one of which stays open for each level.
    platform::Result<> good = depth < 64 ? platform::Result<>() : Refusal("folders nested too deep");
    for (std::size_t i = 0; i < names.size() && good; ++i) good = CheckEntry(dir, names[i], shownPath, budget, depth);
    ::closedir(dir);
    return good;
}

platform::Result<> CheckEntry(DIR* dir, const std::string& written, const std::string& shownPath, UnpackBudget& budget,
                              int depth) {
    const std::string name = NameAsUtf8(written);
    const std::string shown = shownPath + name;
    // The whole path from the root is checked, not just this name, and before anything on disk is
    // changed.
    if (const platform::Result<std::vector<std::string>> parts = SplitMemberName(shown); !parts) {
        return platform::Fail(parts.error());
    }
    if (platform::Result<> counted = budget.AddMember(); !counted) return counted;
    // Two different written names can become the same UTF-8 name. RENAME_NOREPLACE makes the
    // second fail, where a plain rename would silently replace the first file.
    if (name != written &&
        ::renameat2(::dirfd(dir), written.c_str(), ::dirfd(dir), name.c_str(), RENAME_NOREPLACE) != 0) {
        return Refusal("member '" + Quoted(shown) + "' comes twice");
    }
    struct stat info {};
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Unreadable();
    if (S_ISREG(info.st_mode)) {
        ::fchmodat(::dirfd(dir), name.c_str(), 0600, 0);
        const auto size = static_cast<std::uint64_t>(info.st_size);
        return budget.EndMember(shown, size, size);
    }
    // The mode is set before the open, since the other unpacker may have left a folder that its
    // owner cannot read.
    if (S_ISDIR(info.st_mode)) {
        ::fchmodat(::dirfd(dir), name.c_str(), 0700, 0);
        const int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) return Unreadable();
        return CheckFolder(sub, shown + "/", budget, depth + 1);
    }
    return Refusal("member '" + Quoted(shown) + "' is a link or a special file");
}

}  // namespace

platform::Result<> CheckUnpackedTree(const std::string& root, UnpackBudget& budget) {
    // A root that is itself a link is refused. The empty path passed on makes the names in
    // messages relative to the root.
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Unreadable();
    return CheckFolder(fd, "", budget, 0);
}

}  // namespace source
