// Where the files installed with the reader lie: its helper programs and its data, found from the
// running program's own folder in an installation, and beside the program in the build tree.
#include "system/install_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace platform {

namespace {

// Whether `path` is there as `kind` needs it: a helper program is a regular file (a folder of its
// name is none); data may be a file or a folder.
bool IsThere(const std::string& path, InstalledKind kind) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    return kind == InstalledKind::data || S_ISREG(status.st_mode);
}

// The installation's prefix, ending in '/', when `ownFolder` is `folder` under it; else empty.
std::string PrefixOf(const std::string& ownFolder, std::string_view folder) {
    const std::string tail = "/" + std::string(folder) + "/";
    if (folder.empty() || ownFolder.size() < tail.size()) return {};
    if (ownFolder.compare(ownFolder.size() - tail.size(), tail.size(), tail) != 0) return {};
    return ownFolder.substr(0, ownFolder.size() - tail.size() + 1);
}

}  // namespace

InstallLayout BuiltLayout() {
    // The folders come from the build's installation settings.
    return {LUMORA_INSTALL_PROGRAMS, LUMORA_INSTALL_HELPER_PROGRAMS, LUMORA_INSTALL_DATA};
}

std::string OwnProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

std::string InstalledPath(const std::string& ownFolder, const InstallLayout& layout, InstalledKind kind,
                          std::string_view name) {
    std::string prefix = PrefixOf(ownFolder, layout.programs);
    if (prefix.empty()) prefix = PrefixOf(ownFolder, layout.helperPrograms);
    if (!prefix.empty()) {
        const std::string_view folder = kind == InstalledKind::helperProgram ? layout.helperPrograms : layout.data;
        std::string installed = prefix + std::string(folder) + "/" + std::string(name);
        if (IsThere(installed, kind)) return installed;
    }
    return ownFolder + std::string(name);
}

std::string InstalledPath(InstalledKind kind, std::string_view name) {
    return InstalledPath(OwnProgramFolder(), BuiltLayout(), kind, name);
}

}  // namespace platform
