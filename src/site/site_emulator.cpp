// The browser's DOS emulator copied into a site.
#include "site/site_emulator.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace exporter {

namespace {

// Read from the emulator's folder but not listed in siteEmulatorFiles, so it is not copied into
// the site.
constexpr std::string_view versionsFileName = "versions.txt";

bool IsFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

platform::Result<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has failbit set without eofbit and ends here; an empty file opens
    // normally and gives an empty string.
    if (!in.good() && !in.eof()) return platform::Fail(0, path + ": cannot be read");
    return bytes;
}

}  // namespace

platform::Result<SiteEmulator> OpenSiteEmulator(const std::string& folder) {
    // Stops at the first missing file, so the error names one file even when several are absent.
    for (const std::string_view name : siteEmulatorFiles) {
        if (!IsFile(folder + "/" + std::string(name))) {
            return platform::Fail(0, "the DOS emulator for the browser is not installed: " + folder + "/" +
                                         std::string(name) + " is missing (scripts/install-deps.sh installs it)");
        }
    }
    platform::Result<std::string> versions = ReadWhole(folder + "/" + std::string(versionsFileName));
    if (!versions) return platform::Fail(versions.error());
    SiteEmulator emulator{folder, {}};
    // One package a line: name, version and licence, parted by blanks.
    std::istringstream lines(*versions);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        EmulatorPackage package;
        // A line with fewer than three fields, a blank one included, is skipped; words after the
        // third are ignored, so "a 1.0 MIT extra" gives a, 1.0 and MIT.
        if (fields >> package.name >> package.version >> package.licence) emulator.packages.push_back(package);
    }
    if (emulator.packages.empty())
        return platform::Fail(0, folder + "/" + std::string(versionsFileName) + ": names no package");
    return emulator;
}

std::string FindSiteEmulator(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        // Only versions.txt is looked for, so the order of the candidates decides. A folder that
        // has it but lacks another file is still chosen, and OpenSiteEmulator then reports what is
        // missing.
        if (IsFile(folder + "/" + std::string(versionsFileName))) return folder;
    }
    return {};
}

platform::Result<std::uint64_t> CopySiteEmulator(const SiteEmulator& emulator, OutputFolder& site) {
    std::uint64_t written = 0;
    for (const std::string_view name : siteEmulatorFiles) {
        // Read afresh, since OpenSiteEmulator keeps only the folder and the packages; a file
        // removed since then fails here, and the files already written stay in the site.
        const platform::Result<std::string> bytes = ReadWhole(emulator.folder + "/" + std::string(name));
        if (!bytes) return platform::Fail(bytes.error());
        if (platform::Result<> put = site.Write(name, *bytes); !put) return platform::Fail(std::move(put).error());
        written += bytes->size();
    }
    // The script comes from the program itself, not from the emulator's folder, so its size is
    // added separately in the return.
    if (platform::Result<> put = site.Write(siteRunScriptName, SiteRunScript()); !put) {
        return platform::Fail(std::move(put).error());
    }
    return written + SiteRunScript().size();
}

}  // namespace exporter
