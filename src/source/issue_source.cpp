// Opening the issue at PATH: folders as they are; archives and images unpacked first.
#include "source/issue_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "source/archive_unpacker.h"
#include "source/saved_colours.h"
#include "source/tool_unpacker.h"
#include "source/unpacked_tree.h"
#include "system/dos_errors.h"

namespace source {

IssueSource::IssueSource(Parts parts)
    : kind_(parts.kind),
      path_(std::move(parts.path)),
      folder_(std::move(parts.folder)),
      privateRoot_(std::move(parts.privateRoot)),
      savedColours_(std::move(parts.savedColours)) {}

IssueSource::~IssueSource() { Remove(); }

void IssueSource::Remove() noexcept {
    if (privateRoot_.empty()) return;
    RemoveTree(privateRoot_);
    privateRoot_.clear();
}

void IssueSource::RestoreSavedColours() {
    if (kind_ == IssueKind::folder) return;
    const std::string unpacked = folder_ + "/" + ColourFileName(folder_);
    std::string saved;
    // Without them the issue's own colours stay, which is all a failed copy could leave.
    if (!savedColours_.empty() && ReadSmallFile(savedColours_, saved)) (void)ReplaceFile(unpacked, saved);
    if (!ReadSmallFile(unpacked, colourBytesAtStart_)) colourBytesAtStart_.clear();
}

platform::Result<> IssueSource::KeepChangedColours() {
    if (kind_ == IssueKind::folder || privateRoot_.empty()) return {};
    std::string now;
    if (!ReadSmallFile(folder_ + "/" + ColourFileName(folder_), now) || now == colourBytesAtStart_) return {};
    if (savedColours_.empty()) {
        return platform::Fail(0, "the colours cannot be kept: neither XDG_STATE_HOME nor HOME names a folder");
    }
    return ReplaceFile(savedColours_, now);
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

// The first bytes of the file, as many as it has up to `count`.
std::string Head(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), count, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// Unpacks the file open at `fd` into `folder`: libarchive for what it reads, a tool for the
// rest. Returns the kind, or fails with the reason.
Result<IssueKind> Unpack(int fd, std::uint64_t size, const std::string& path, PrivateFolder& folder,
                         const OpenOptions& options, UnpackWatch& watch) {
    Result<UnpackOutcome> outcome = UnpackOutcome::notRecognised;
    {
        FolderSink sink(folder.Path());
        UnpackBudget budget(options.limits);
        outcome = UnpackWithLibarchive({fd, nullptr, 0}, sink, budget, &watch);
    }
    if (!outcome) return platform::Fail(std::move(outcome).error());
    if (*outcome == UnpackOutcome::unpacked) return IssueKind::archive;
    const std::string head = Head(fd, 512);
    const std::optional<ToolFormat> format =
        *outcome == UnpackOutcome::needsTool ? ToolFormat::zip : ToolFormatOf(head, size);
    if (!format) {
        return Refusal(head.starts_with("PK\x03\x04")
                           ? "damaged ZIP archive (its directory at the end is missing: cut short?)"
                           : "not an archive or disk image that lumora can read");
    }
    // What libarchive left of a ZIP it could not finish goes before the tool starts afresh.
    RemoveTree(folder.Path());
    if (::mkdir(folder.Path().c_str(), 0700) != 0) {
        return Refusal(std::string("cannot make a private folder for unpacking: ") + std::strerror(errno));
    }
    if (Result<> unpacked = UnpackWithTool(*format, path, folder.Path(), options.limits, watch); !unpacked) {
        return platform::Fail(std::move(unpacked).error());
    }
    return IsDiskImage(*format) ? IssueKind::diskImage : IssueKind::archive;
}

Result<std::unique_ptr<IssueSource>> OpenFile(const std::string& path, int fd, std::uint64_t size,
                                              const OpenOptions& options) {
    UnpackWatch watch(options.progress, options.progressAfter, path, size);
    Result<PrivateFolder> folder = PrivateFolder::Make();
    Result<IssueKind> kind = folder ? Unpack(fd, size, path, *folder, options, watch) : platform::Fail(folder.error());
    if (watch.NotedSignal() != 0) {
        ::close(fd);
        if (folder) RemoveTree(folder->Disown());
        watch.EndByNotedSignal();
    }
    watch.Finish();
    if (!kind) return Failure(path, kind.error().message, kind.error().code);
    const std::vector<std::string> candidates = FoldersWithCatalogue(folder->Path());
    const std::string issueFolder =
        candidates.empty() || candidates[0].empty() ? folder->Path() : folder->Path() + "/" + candidates[0];
    const std::string digest = ContentDigest(fd);
    const std::string saved = digest.empty() ? std::string() : SavedColoursFile(digest);
    return std::make_unique<IssueSource>(IssueSource::Parts{*kind, path, issueFolder, folder->Disown(), saved});
}

}  // namespace

Result<std::unique_ptr<IssueSource>> OpenIssue(const std::string& path, const OpenOptions& options) {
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
    Result<std::unique_ptr<IssueSource>> issue = OpenFile(path, fd, static_cast<std::uint64_t>(info.st_size), options);
    ::close(fd);
    return issue;
}

}  // namespace source
