// A fresh directory for each test of real child programs, the current directory while it runs.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

class ChildDirectory : public testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-child-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = std::filesystem::canonical(pattern);
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    // Writes `name` in the test directory with permission bits `mode`.
    static void Write(const std::string& name, const std::string& content, mode_t mode = 0755) {
        std::ofstream(name, std::ios::binary) << content;
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
    }

    static std::vector<std::string> Lines(const std::string& name) {
        std::ifstream in(name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path directory_;

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
