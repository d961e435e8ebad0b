// Where the reader's helper programs lie: in the installation's helper folder, or beside the
// running program in the build tree.
#include "platform/helper_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace platform {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string OwnProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

std::string HelperProgramPath(const std::string& ownFolder, std::string_view helperFolder, std::string_view name) {
    std::string installed = ownFolder;
    installed += helperFolder;
    installed += name;
    if (IsRegularFile(installed)) return installed;
    return ownFolder + std::string(name);
}

std::string HelperProgramPath(std::string_view name) {
    // LUMORA_HELPER_FOLDER: the installed helper folder relative to the installed reader's,
    // given by the build from its installation layout.
    return HelperProgramPath(OwnProgramFolder(), LUMORA_HELPER_FOLDER, name);
}

}  // namespace platform
