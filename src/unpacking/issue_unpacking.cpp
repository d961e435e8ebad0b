// Unpacking an archive or image into the folder the reader made for it.
#include "unpacking/issue_unpacking.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "source/member_rules.h"
#include "source/unpacked_tree.h"
#include "unpacking/archive_unpacker.h"
#include "unpacking/tool_unpacker.h"

namespace source {

namespace {

// The first bytes of the file, as many as it has up to `count`.
std::string Head(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), count, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// Removes everything in `folder` and keeps the folder: a confined unpacker may write only
// below it, never make or remove the folder itself.
platform::Result<> EmptyFolder(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return Refusal(std::string("cannot read the private folder for unpacking: ") + std::strerror(errno));
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) RemoveTree(folder + "/" + name);
    return {};
}

// `kind` when the unpacked tree holds a file. What a reader took for an empty archive (a disk
// image whose first sector is zeroed reads as an empty tar) or a tool unpacked nothing from is
// no issue.
platform::Result<IssueKind> Holding(const std::string& folder, IssueKind kind) {
    if (HoldsAFile(folder)) return kind;
    return Refusal("holds no files");
}

}  // namespace

platform::Result<IssueKind> UnpackIssueFile(int fd, std::uint64_t size, const std::string& path,
                                            const std::string& folder, const Limits& limits, UnpackWatch& watch,
                                            platform::Environment& environment) {
    platform::Result<UnpackOutcome> outcome = UnpackOutcome::notRecognised;
    {
        FolderSink sink(folder);
        UnpackBudget budget(limits);
        outcome = UnpackWithLibarchive({fd, nullptr, 0}, sink, budget, &watch);
    }
    if (!outcome) return platform::Fail(std::move(outcome).error());
    if (*outcome == UnpackOutcome::unpacked) return Holding(folder, IssueKind::archive);
    const std::string head = Head(fd, 512);
    const std::optional<ToolFormat> format = *outcome == UnpackOutcome::needsTool      ? ToolFormat::zip
                                             : *outcome == UnpackOutcome::lhaNeedsTool ? ToolFormat::lha
                                                                                       : ToolFormatOf(head, size);
    if (!format) {
        return Refusal(head.starts_with("PK\x03\x04")
                           ? "damaged ZIP archive (its directory at the end is missing: cut short?)"
                           : "not an archive or disk image that lumora can read");
    }
    // What libarchive left of a ZIP it could not finish goes before the tool starts afresh.
    if (platform::Result<> emptied = EmptyFolder(folder); !emptied) return platform::Fail(std::move(emptied).error());
    if (platform::Result<> unpacked = UnpackWithTool(*format, path, folder, limits, watch, environment.Get("PATH"));
        !unpacked) {
        return platform::Fail(std::move(unpacked).error());
    }
    return Holding(folder, IsDiskImage(*format) ? IssueKind::diskImage : IssueKind::archive);
}

}  // namespace source
