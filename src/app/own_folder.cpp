// The running program's folder, read from /proc.
#include "app/own_folder.h"

#include <unistd.h>

#include <climits>

namespace app {

std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the returned length alone marks where the path ends.
    const std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    // Counting one past the slash keeps it: "/usr/bin/lumora" gives "/usr/bin/", "/lumora" gives
    // "/".
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

}  // namespace app
