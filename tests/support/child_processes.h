// Finding a child process by its name, for tests that stop or kill a helper the program under
// test started.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace support {

// The process id of a child of `parent` whose command name is `name`, or 0 while there is none.
inline pid_t ChildNamed(pid_t parent, std::string_view name) {
    const std::string wanted = "(" + std::string(name) + ")";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || text.find(wanted) == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        long parentId = 0;
        fields >> state >> parentId;
        if (parentId == parent) return static_cast<pid_t>(std::stol(id));
    }
    return 0;
}

}  // namespace support
