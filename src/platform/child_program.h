// Child programs started for real: path as given, parameters split at blanks, no shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace platform {

// The parameter text split at blanks (and tabs) into its arguments, the way a command tail
// is read: "/FAD" is one argument, an empty or blank text none.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Runs the child with the reader's environment and current directory and waits for its end.
// While it runs, SIGINT and SIGQUIT are ignored by the reader (a Ctrl-C typed into the child
// is the child's) and restored to their defaults in the child.
class PosixProgramRunner final : public ProgramRunner {
public:
    int Run(std::string_view path, std::string_view parameters) override;
};

}  // namespace platform
