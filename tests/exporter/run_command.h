// Child programs for the exporter's tests: run with an argument vector (no shell), their
// standard output and error kept, their exit told.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
    int exitCode = -1;  // -1 when the command did not exit normally (a signal)
    std::string output;  // standard output and standard error, in the order written
};

// Runs arguments[0] (searched along PATH when it holds no slash) with its arguments, standard
// input from /dev/null, and waits for its end.
CommandResult RunCommand(const std::vector<std::string>& arguments);

// The full path of `program` along PATH, or "" when it is not there.
std::string FindOnPath(const std::string& program);

// A new, empty folder under the system's temporary folder, removed with all it holds when the
// object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testing_support
