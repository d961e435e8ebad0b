// An issue folder made for one end-to-end test, and the reader started in it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// Lines joined with CR LF after each, as the issue's files are written.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// A temporary folder holding an issue's files, removed with everything in it.
class IssueFolder {
public:
    // Writes `bytes` as the file `name` (relative to the folder); `executable` sets mode 755.
    void Write(const std::string& name, const std::string& bytes, bool executable = false) const {
        const auto path = dir_.path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ::chmod(path.c_str(), executable ? 0755 : 0644);
    }
    std::string Read(const std::string& name) const { return ReadFile(dir_.path / name); }
    bool Has(const std::string& name) const { return std::filesystem::exists(dir_.path / name); }
    const std::filesystem::path& Path() const { return dir_.path; }

    // Every file of the folder with its bytes, to show that nothing was written.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path)) {
            if (entry.is_regular_file()) files[entry.path().lexically_relative(dir_.path).string()] = ReadFile(entry.path());
        }
        return files;
    }

    // Options that start the reader in this folder.
    SessionOptions Reader(const std::string& term = "xterm-256color") const {
        SessionOptions options;
        options.program = LUMORA_PATH;
        options.workingDirectory = dir_.path.string();
        options.term = term;
        // The colours depend on these; a test that wants them sets them.
        options.removeEnvironment = {"NO_COLOR", "COMSPEC", "COLORTERM", "LUMORA_PALETTE"};
        return options;
    }

private:
    TempDirectory dir_;
};

}  // namespace e2e
