// `lumora` itself: with no argument the reader over the current directory.
#include <cstdio>

#include "app/commands.h"
#include "app/run_reader.h"
#include "platform/file_system.h"

namespace app {

int ReaderCommand(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "lumora: this reader takes no arguments\n");
        return 2;
    }
    platform::PosixFileSystem files;
    return RunReader(files);
}

}  // namespace app
