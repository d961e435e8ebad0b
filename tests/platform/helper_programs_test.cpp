// Finding a helper program: in the installed helper folder, or beside the running program.
#include "platform/helper_programs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds small folder trees under a temporary root and checks which path HelperProgramPath picks
// from the running program's folder, the relative helper folder and the helper's name. A second
// test checks the folder that OwnProgramFolder reports for the test program itself.
TEST(HelperPrograms, InstalledFolderFirstThenBeside) {
    struct Case {
        std::string_view name;
        std::vector<std::string> layout;  // files under the root; a trailing '/' makes a folder
        std::string own;                   // the running program's folder, under the root
        std::string expected;              // the path found, under the root
    };
    const Case cases[] = {
        {"installed: bin/ and libexec/lumora/", {"bin/lumora", "libexec/lumora/lumora-export"}, "bin/",
         "libexec/lumora/lumora-export"},
        {"build tree: beside the reader", {"build/lumora", "build/lumora-export"}, "build/", "build/lumora-export"},
        {"an old copy beside the reader loses to the installed one",
         {"bin/lumora", "bin/lumora-export", "libexec/lumora/lumora-export"}, "bin/", "libexec/lumora/lumora-export"},
        {"a helper finds another beside itself", {"libexec/lumora/lumora-export", "libexec/lumora/lumora-unpack"},
         "libexec/lumora/", "libexec/lumora/lumora-export"},
        {"a folder of the helper's name is no helper", {"bin/lumora", "libexec/lumora/lumora-export/", "bin/lumora-export"},
         "bin/", "bin/lumora-export"},
        {"missing everywhere: beside, so that starting it says so", {"bin/lumora"}, "bin/", "bin/lumora-export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp writes the real name over the X's, so this must be a writable array; the root is
        // taken from it afterwards.
        char pattern[] = "/tmp/lumora-helpers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string root = std::string(pattern) + "/";
        for (const std::string& entry : c.layout) {
            if (entry.back() == '/') {
                fs::create_directories(root + entry);
            } else {
                fs::create_directories(fs::path(root + entry).parent_path());
                // The file gets no execute permission, so the lookup must accept a helper without
                // it.
                std::ofstream(root + entry) << "#!/bin/sh\n";
            }
        }
        // From bin/ the relative folder leads to the root's libexec/lumora/. From libexec/lumora/
        // it leads to libexec/libexec/lumora/, which does not exist, so the helper beside the
        // program is found.
        const std::string found = platform::HelperProgramPath(root + c.own, "../libexec/lumora/", "lumora-export");
        // Resolves the ".." in the found path and also accepts a path that does not exist, as in
        // the last case.
        EXPECT_EQ(fs::weakly_canonical(found), fs::weakly_canonical(root + c.expected));
        fs::remove_all(root);
    }
}

TEST(HelperPrograms, OwnFolderIsTheRunningTestsFolder) {
    const std::string folder = platform::OwnProgramFolder();
    // back() on an empty string is undefined, so the test must stop here.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Ties the test to its program's file name: a renamed test program needs the new name here.
    EXPECT_TRUE(fs::exists(folder + "platform_tests")) << folder;
}

}  // namespace
