// `lumora export`.
#include <cstdio>

#include "app/commands.h"

namespace app {

int ExportCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "lumora: export: not available in this build\n");
    return 2;
}

}  // namespace app
