// The program's entry: picks the command front by the first argument.
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "check") {
        return app::CheckCommand({arguments.begin() + 1, arguments.end()});
    }
    if (!arguments.empty() && arguments[0] == "export") {
        return app::LaunchExport({arguments.begin() + 1, arguments.end()});
    }
    return app::ReaderCommand(arguments);
}
