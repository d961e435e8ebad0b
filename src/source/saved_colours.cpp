// Where the colours of an archived issue are kept, and the small file work around them.
#include "source/saved_colours.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_system.h"
#include "files/name_resolver.h"
#include "issue/file_names.h"
#include "issue/replace_file.h"
#include "system/dos_errors.h"

namespace source {

namespace {

constexpr std::size_t largestColourFile = 4096;

// The variable `name` when it holds an absolute path, else empty.
std::string AbsoluteVariable(platform::Environment& environment, std::string_view name) {
    std::string value = environment.Get(name);
    return value.starts_with('/') ? value : std::string();
}

// Makes every folder of `path` up to its last '/', each new one with mode 0700.
bool MakeFoldersOf(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/a/b/c.CLR" makes "/a" and "/a/b",
    // and the file name itself is left alone.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string SavedColoursFile(const std::string& digest, platform::Environment& environment) {
    std::string state = AbsoluteVariable(environment, "XDG_STATE_HOME");
    if (state.empty()) {
        const std::string home = AbsoluteVariable(environment, "HOME");
        if (home.empty()) return {};
        state = home + "/.local/state";
    }
    return state + "/lumora/colours/" + digest + ".CLR";
}

std::string ColourFileName(const std::string& folder) {
    // The file the reader itself would read and replace: the exact name first, then any case.
    platform::PosixFolderLookup folders;
    const platform::ResolvedName found = platform::ResolveName(folders, folder, issue::colourFileName);
    if (!found.Found() || found.path.size() <= folder.size() + 1) return std::string(issue::colourFileName);
    return found.path.substr(folder.size() + 1);
}

platform::Result<std::string> ReadSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return platform::DosFailure(platform::DosErrorForErrno(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return platform::DosFailure(platform::dos::accessDenied);
    }
    std::string bytes(largestColourFile, '\0');
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n < 0) return platform::DosFailure(platform::dos::diskReadError);
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

platform::Result<> ReplaceFile(const std::string& path, const std::string& bytes) {
    if (!MakeFoldersOf(path)) {
        return platform::Fail(platform::DosErrorForErrno(errno),
                              "cannot make the folders of " + path + ": " + std::strerror(errno));
    }
    platform::PosixFileSystem files;
    return issue::ReplaceFile(files, path, bytes);
}

}  // namespace source
