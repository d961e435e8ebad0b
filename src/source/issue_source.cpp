// Opening the issue at PATH: folders as they are; archives and images unpacked first.
#include "source/issue_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "source/saved_colours.h"
#include "source/unpack_helper.h"
#include "source/unpacked_tree.h"
#include "system/dos_errors.h"

namespace source {

IssueSource::IssueSource(Parts parts)
    : kind_(parts.kind),
      path_(std::move(parts.path)),
      folder_(std::move(parts.folder)),
      privateRoot_(std::move(parts.privateRoot)),
      savedColours_(std::move(parts.savedColours)),
      privateLock_(parts.privateLock) {}

IssueSource::~IssueSource() { Remove(); }

void IssueSource::Remove() noexcept {
    if (!privateRoot_.empty()) RemoveTree(privateRoot_);
    privateRoot_.clear();
    if (privateLock_ >= 0) ::close(privateLock_);
    privateLock_ = -1;
}

void IssueSource::RestoreSavedColours() {
    if (kind_ == IssueKind::folder) return;
    const std::string unpacked = folder_ + "/" + ColourFileName(folder_);
    // Without them the issue's own colours stay, which is all a failed copy could leave.
    if (!savedColours_.empty()) {
        if (const platform::Result<std::string> saved = ReadSmallFile(savedColours_))
            (void)ReplaceFile(unpacked, *saved);
    }
    colourBytesAtStart_ = ReadSmallFile(unpacked).value_or(std::string());
}

platform::Result<> IssueSource::KeepChangedColours() {
    if (kind_ == IssueKind::folder || privateRoot_.empty()) return {};
    const platform::Result<std::string> now = ReadSmallFile(folder_ + "/" + ColourFileName(folder_));
    if (!now || *now == colourBytesAtStart_) return {};
    if (savedColours_.empty()) {
        return platform::Fail(0, "the colours cannot be kept: neither XDG_STATE_HOME nor HOME names a folder");
    }
    return ReplaceFile(savedColours_, *now);
}

namespace {

using platform::Result;

platform::Unexpected<platform::Error> Failure(const std::string& path, const std::string& reason, int code = 0) {
    return platform::Fail(code, path + ": " + reason);
}

// The absolute, symbolic-link-free form of an existing path.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

Result<std::unique_ptr<IssueSource>> OpenFolder(const std::string& path) {
    const std::string folder = RealPath(path);
    if (folder.empty()) return Failure(path, std::strerror(errno), platform::DosErrorForErrno(errno));
    return std::make_unique<IssueSource>(IssueSource::Parts{IssueKind::folder, path, folder, {}, {}});
}

// Unpacks the archive or image at `path` through the unpacking helper into a private folder.
Result<std::unique_ptr<IssueSource>> OpenFile(const std::string& path, platform::Environment& environment,
                                              const OpenOptions& options) {
    UnpackWatch watch(options.progress, options.progressAfter, path, 100);
    Result<PrivateFolder> folder = PrivateFolder::Make(environment);
    const Result<HelperOutcome> outcome =
        folder ? RunUnpackHelper(options.unpackHelper.empty() ? UnpackHelperPath() : options.unpackHelper, path,
                                 folder->Path(), options.limits, watch, environment)
               : Result<HelperOutcome>(platform::Fail(folder.error()));
    if (watch.NotedSignal() != 0) {
        if (folder) RemoveTree(folder->Disown());
        watch.EndByNotedSignal();
    }
    watch.Finish();
    if (!outcome) return Failure(path, outcome.error().message);
    const std::vector<std::string> candidates = FoldersWithCatalogue(folder->Path());
    const std::string issueFolder =
        candidates.empty() || candidates[0].empty() ? folder->Path() : folder->Path() + "/" + candidates[0];
    const std::string saved = outcome->digest.empty() ? std::string() : SavedColoursFile(outcome->digest, environment);
    const int lock = folder->DisownLock();
    return std::make_unique<IssueSource>(
        IssueSource::Parts{outcome->kind, path, issueFolder, folder->Disown(), saved, lock});
}

}  // namespace

Result<std::unique_ptr<IssueSource>> OpenIssue(const std::string& path, platform::Environment& environment,
                                               const OpenOptions& options) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return Failure(path, std::strerror(ENOENT), platform::dos::fileNotFound);
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Failure(path, std::strerror(errno), platform::DosErrorForErrno(errno));
    if (S_ISDIR(info.st_mode)) return OpenFolder(path);
    if (!S_ISREG(info.st_mode)) return Failure(path, "not a folder, an archive or a disk image");
    // Read only, and never more than read: the archive or image is never written to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failure(path, std::strerror(errno), platform::DosErrorForErrno(errno));
    // The helper opens it again for itself; opened here first, a file the user may not read is
    // named as such before anything starts.
    ::close(fd);
    return OpenFile(path, environment, options);
}

}  // namespace source
