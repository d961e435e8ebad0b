// Where unpacked members go: a private folder of the run, written through file descriptors so
// that no name of a member is ever followed outside it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/services.h"
#include "system/result.h"

namespace source {

// Receives the members of an archive one at a time, each name already split by
// SplitMemberName. Each call succeeds, or fails with the reason the archive is refused.
class MemberSink {
public:
    virtual ~MemberSink() = default;
    virtual platform::Result<> AddFolder(const std::vector<std::string>& parts) = 0;
    // Starts a file; Write adds to it, EndFile completes it.
    virtual platform::Result<> BeginFile(const std::vector<std::string>& parts) = 0;
    virtual platform::Result<> Write(const char* bytes, std::size_t size) = 0;
    virtual platform::Result<> EndFile() = 0;
};

// The folder for temporary files: TMPDIR of `environment` when it is an absolute path to a
// folder, otherwise /tmp.
std::string TemporaryBase(platform::Environment& environment);

// A new folder of mode 0700, named lumora-XXXXXX, under the folder for temporary files
// (TemporaryBase), removed with all it holds by the
// destructor unless Disown() was called. An exclusive lock (flock) on the folder itself, held
// on a descriptor for as long as the folder is in use, tells a later reader's sweep
// (SweepStaleFolders) that its owner lives.
class PrivateFolder {
public:
    // Fails with the system's reason when the folder cannot be made.
    static platform::Result<PrivateFolder> Make(platform::Environment& environment);
    ~PrivateFolder();
    PrivateFolder(PrivateFolder&& other) noexcept : path_(other.Disown()), lockFd_(other.DisownLock()) {}
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    PrivateFolder& operator=(PrivateFolder&&) = delete;

    const std::string& Path() const { return path_; }
    // Gives the folder to a new owner, who removes it; returns its path.
    std::string Disown();
    // Gives the descriptor that holds the lock to a new owner, who closes it once the folder is
    // removed; -1 when none is held. Call before Disown.
    int DisownLock();

private:
    PrivateFolder(std::string path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

    std::string path_;
    int lockFd_ = -1;
};

// Removes the private folders (PrivateFolder) under the folder for temporary files that earlier
// runs of this user left behind (killed with SIGKILL, by a fault): those of this user whose lock
// nobody holds. Another user's, and one whose owner still runs, are left alone. Returns a line
// for each that could not be removed.
std::vector<std::string> SweepStaleFolders(platform::Environment& environment);

// Removes `path` and everything under it, never following a symbolic link. Never throws.
void RemoveTree(const std::string& path) noexcept;

// Writes members below an existing folder: folders 0700, files 0600 (never executable), each
// file new (a member that comes twice is refused).
class FolderSink final : public MemberSink {
public:
    // `root` must exist and stay for the object's lifetime.
    explicit FolderSink(const std::string& root);
    ~FolderSink() override;
    FolderSink(const FolderSink&) = delete;
    FolderSink& operator=(const FolderSink&) = delete;

    platform::Result<> AddFolder(const std::vector<std::string>& parts) override;
    platform::Result<> BeginFile(const std::vector<std::string>& parts) override;
    platform::Result<> Write(const char* bytes, std::size_t size) override;
    platform::Result<> EndFile() override;

private:
    // An open descriptor of the folder of the first `count` of `parts`, made as needed.
    platform::Result<int> OpenParent(const std::vector<std::string>& parts, std::size_t count);

    int rootFd_ = -1;
    int fileFd_ = -1;
    std::string fileName_;
};

class UnpackBudget;

// Checks a tree another unpacker wrote, member by member against `budget`: every name made
// UTF-8 (NameAsUtf8) and passed by SplitMemberName, folders made 0700 and files 0600, and
// anything else (a link, a device) refused. Fails with the reason on the first fault.
platform::Result<> CheckUnpackedTree(const std::string& root, UnpackBudget& budget);

// Whether the tree below `root` holds at least one regular file. Symbolic links are never followed.
bool HoldsAFile(const std::string& root);

// The folders of the tree below `root` (itself first) that hold a file named LUMORA.CFG in any
// letter case: the shallowest first, those at one depth in byte order of their paths. Paths
// are relative to `root` ("" for root itself). Symbolic links are never followed.
std::vector<std::string> FoldersWithCatalogue(const std::string& root);

}  // namespace source
