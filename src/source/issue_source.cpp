// Opening the issue at PATH: folders as they are; archives and images unpacked first.
#include "source/issue_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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
    std::error_code ignored;
    std::filesystem::remove_all(privateRoot_, ignored);
    privateRoot_.clear();
}

void IssueSource::RestoreSavedColours() {}

bool IssueSource::KeepChangedColours(std::string&) { return true; }

namespace {

std::string Failure(const std::string& path, const std::string& reason) { return path + ": " + reason; }

// The absolute, symbolic-link-free form of an existing path.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

std::unique_ptr<IssueSource> OpenIssue(const std::string& path, std::string& error, const OpenOptions&) {
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = Failure(path, std::strerror(ENOENT));
        return nullptr;
    }
    if (::stat(path.c_str(), &info) != 0) {
        error = Failure(path, std::strerror(errno));
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        const std::string folder = RealPath(path);
        if (folder.empty()) {
            error = Failure(path, std::strerror(errno));
            return nullptr;
        }
        return std::make_unique<IssueSource>(IssueSource::Parts{IssueKind::folder, path, folder, {}, {}});
    }
    error = Failure(path, S_ISREG(info.st_mode) ? "archives and disk images cannot be read by this build yet"
                                                : "not a folder, an archive or a disk image");
    return nullptr;
}

}  // namespace source
