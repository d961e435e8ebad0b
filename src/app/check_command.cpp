// `lumora check`.
#include <cstdio>

#include "app/commands.h"

namespace app {

int CheckCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "lumora: check: not available in this build\n");
    return 2;
}

}  // namespace app
