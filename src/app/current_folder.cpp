// Listing the current directory.
#include "app/current_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dos/dos_emulator.h"

namespace check {

namespace fs = std::filesystem;

std::vector<FolderFile> CurrentFolder::List() {
    constexpr int maxDepth = 8;
    std::vector<FolderFile> files;
    std::error_code error;
    fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it.depth() >= maxDepth) it.disable_recursion_pending();
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        std::string name = it->path().lexically_relative(".").generic_string();
        const bool executable = access(name.c_str(), X_OK) == 0;
        files.push_back({name, executable, platform::IsDosProgram(name), it->is_symlink(ignored)});
    }
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return files;
}

}  // namespace check
