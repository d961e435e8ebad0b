// A fresh folder under /tmp for one test, removed with all it holds at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

struct TempDir {
    // `File` writes `bytes` as `name` in the folder and returns its path.
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/lumora-test-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return (path / name).string();
    }
};

}  // namespace testing_support
