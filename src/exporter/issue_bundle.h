// The issue's own files: in one ZIP archive, which every page of the site that runs a program
// shares (the browser's DOS emulator unpacks it as drive C:), or as a private copy that a DOS
// program run by the export may change without changing the issue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/result.h"

namespace exporter {

// The site's name for the archive.
inline constexpr std::string_view issueBundleName = "issue.zip";

struct BundledFile {
    std::string name;  // relative to the issue's folder, '/' between folders, as on disk
    std::uint64_t size = 0;
};

struct IssueBundle {
    std::string bytes;               // the ZIP archive
    std::vector<BundledFile> files;  // in the archive's order: by name
};

// Every plain file under `folder`, in its subfolders too, as a ZIP archive. Links, devices
// and other special files are left out, and a link is never followed: what the site carries
// is what the issue itself holds. Each file's time is the same fixed one, so that an export of
// an issue is the same every time. The error's message is a one-line reason.
platform::Result<IssueBundle> MakeIssueBundle(const std::string& folder);

// Copies the same files as MakeIssueBundle puts into its archive from `folder` into the
// existing folder `into` (subfolders 0700, files 0600); the error names the file that failed.
platform::Result<> CopyIssueFiles(const std::string& folder, const std::string& into);

}  // namespace exporter
