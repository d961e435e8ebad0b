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
    std::string saved;
    std::string ignored;
    if (!savedColours_.empty() && ReadSmallFile(savedColours_, saved)) ReplaceFile(unpacked, saved, ignored);
    if (!ReadSmallFile(unpacked, colourBytesAtStart_)) colourBytesAtStart_.clear();
}

bool IssueSource::KeepChangedColours(std::string& error) {
    if (kind_ == IssueKind::folder || privateRoot_.empty()) return true;
    std::string now;
    if (!ReadSmallFile(folder_ + "/" + ColourFileName(folder_), now) || now == colourBytesAtStart_) return true;
    if (savedColours_.empty()) {
        error = "the colours cannot be kept: neither XDG_STATE_HOME nor HOME names a folder";
        return false;
    }
    return ReplaceFile(savedColours_, now, error);
}

namespace {

std::string Failure(const std::string& path, const std::string& reason) { return path + ": " + reason; }

// The absolute, symbolic-link-free form of an existing path.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::unique_ptr<IssueSource> OpenFolder(const std::string& path, std::string& error) {
    const std::string folder = RealPath(path);
    if (folder.empty()) {
        error = Failure(path, std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<IssueSource>(IssueSource::Parts{IssueKind::folder, path, folder, {}, {}});
}

// The first bytes of the file, as many as it has up to `count`.
std::string Head(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), count, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// `kind` when the unpacked tree holds a file. What a reader took for an empty archive (a disk
// image whose first sector is zeroed reads as an empty tar) or a tool unpacked nothing from is
// no issue.
std::optional<IssueKind> Holding(const PrivateFolder& folder, IssueKind kind, std::string& reason) {
    if (HoldsAFile(folder.Path())) return kind;
    reason = "holds no files";
    return std::nullopt;
}

// Unpacks the file open at `fd` into `folder`: libarchive for what it reads, a tool for the
// rest. Returns the kind, or sets `reason`.
std::optional<IssueKind> Unpack(int fd, std::uint64_t size, const std::string& path, PrivateFolder& folder,
                                const OpenOptions& options, UnpackWatch& watch, std::string& reason) {
    UnpackOutcome outcome;
    {
        FolderSink sink(folder.Path());
        UnpackBudget budget(options.limits);
        outcome = UnpackWithLibarchive({fd, nullptr, 0}, sink, budget, &watch, reason);
    }
    if (outcome == UnpackOutcome::unpacked) return Holding(folder, IssueKind::archive, reason);
    if (outcome == UnpackOutcome::refused) return std::nullopt;
    const std::string head = Head(fd, 512);
    const std::optional<ToolFormat> format = outcome == UnpackOutcome::needsTool      ? ToolFormat::zip
                                             : outcome == UnpackOutcome::lhaNeedsTool ? ToolFormat::lha
                                                                                      : ToolFormatOf(head, size);
    if (!format) {
        reason = head.starts_with("PK\x03\x04")
                     ? "damaged ZIP archive (its directory at the end is missing: cut short?)"
                     : "not an archive or disk image that lumora can read";
        return std::nullopt;
    }
    // What libarchive left of a ZIP it could not finish goes before the tool starts afresh.
    RemoveTree(folder.Path());
    if (::mkdir(folder.Path().c_str(), 0700) != 0) {
        reason = std::string("cannot make a private folder for unpacking: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (!UnpackWithTool(*format, path, folder.Path(), options.limits, watch, reason)) return std::nullopt;
    return Holding(folder, IsDiskImage(*format) ? IssueKind::diskImage : IssueKind::archive, reason);
}

std::unique_ptr<IssueSource> OpenFile(const std::string& path, int fd, std::uint64_t size, const OpenOptions& options,
                                      std::string& error) {
    UnpackWatch watch(options.progress, options.progressAfter, path, size);
    std::string reason;
    PrivateFolder folder(reason);
    std::optional<IssueKind> kind;
    if (!folder.Path().empty()) kind = Unpack(fd, size, path, folder, options, watch, reason);
    if (watch.NotedSignal() != 0) {
        ::close(fd);
        RemoveTree(folder.Disown());
        watch.EndByNotedSignal();
    }
    watch.Finish();
    if (!kind) {
        error = Failure(path, reason);
        return nullptr;
    }
    const std::vector<std::string> candidates = FoldersWithCatalogue(folder.Path());
    const std::string issueFolder =
        candidates.empty() || candidates[0].empty() ? folder.Path() : folder.Path() + "/" + candidates[0];
    const std::string digest = ContentDigest(fd);
    const std::string saved = digest.empty() ? std::string() : SavedColoursFile(digest);
    const int lock = folder.DisownLock();
    return std::make_unique<IssueSource>(IssueSource::Parts{*kind, path, issueFolder, folder.Disown(), saved, lock});
}

}  // namespace

std::unique_ptr<IssueSource> OpenIssue(const std::string& path, std::string& error, const OpenOptions& options) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = Failure(path, std::strerror(ENOENT));
        return nullptr;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = Failure(path, std::strerror(errno));
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) return OpenFolder(path, error);
    if (!S_ISREG(info.st_mode)) {
        error = Failure(path, "not a folder, an archive or a disk image");
        return nullptr;
    }
    // Read only, and never more than read: the archive or image is never written to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(path, std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<IssueSource> issue = OpenFile(path, fd, static_cast<std::uint64_t>(info.st_size), options, error);
    ::close(fd);
    return issue;
}

}  // namespace source
