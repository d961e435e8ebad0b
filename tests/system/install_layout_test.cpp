// Finding installed files: in the installation's folders, or beside the running program.
#include "system/install_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::InstalledKind;

// Builds a small file tree for every case under a new temporary root, asks InstalledPath for one
// name as if the program ran from the case's folder, and compares the full path.
TEST(InstallLayout, InstalledFoldersFirstThenBeside) {
    // The three folders are relative to an installation prefix that the running program's own
    // folder reveals. With own "usr/libexec/lumora/" the part before "libexec/lumora" is "usr/",
    // so data is expected under "usr/share/lumora/".
    const platform::InstallLayout layout{"bin", "libexec/lumora", "share/lumora"};
    struct Case {
        std::string_view name;
        std::vector<std::string> files;  // under the root; a trailing '/' makes a folder
        // Ends in '/', because the expected answer beside the program is this folder with the
        // wanted name put straight after it.
        std::string own;                 // the running program's folder, under the root
        InstalledKind kind;
        std::string wanted;
        // Need not be among the files made: the last two cases expect a path beside the program
        // where nothing exists.
        std::string found;  // under the root
    };
    const Case cases[] = {
        {"installed reader: its helper", {"usr/bin/lumora", "usr/libexec/lumora/lumora-export"}, "usr/bin/",
         InstalledKind::helperProgram, "lumora-export", "usr/libexec/lumora/lumora-export"},
        {"installed helper: another helper", {"usr/libexec/lumora/lumora-export", "usr/libexec/lumora/lumora-unpack"},
         "usr/libexec/lumora/", InstalledKind::helperProgram, "lumora-unpack", "usr/libexec/lumora/lumora-unpack"},
        {"installed helper: data", {"usr/libexec/lumora/lumora-export", "usr/share/lumora/site-emulator/"},
         "usr/libexec/lumora/", InstalledKind::data, "site-emulator", "usr/share/lumora/site-emulator"},
        {"build tree: beside the reader", {"build/lumora", "build/lumora-export"}, "build/",
         InstalledKind::helperProgram, "lumora-export", "build/lumora-export"},
        {"build tree: data beside", {"build/lumora-export", "build/site-emulator/"}, "build/", InstalledKind::data,
         "site-emulator", "build/site-emulator"},
        {"an old copy beside the reader loses to the installed one",
         {"bin/lumora", "bin/lumora-export", "libexec/lumora/lumora-export"}, "bin/", InstalledKind::helperProgram,
         "lumora-export", "libexec/lumora/lumora-export"},
        {"a folder of the helper's name is no helper",
         {"bin/lumora", "libexec/lumora/lumora-export/", "bin/lumora-export"}, "bin/", InstalledKind::helperProgram,
         "lumora-export", "bin/lumora-export"},
        {"a folder not named as the layout's: beside", {"tools/lumora", "libexec/lumora/lumora-export"}, "tools/",
         InstalledKind::helperProgram, "lumora-export", "tools/lumora-export"},
        {"missing everywhere: beside, so that starting it says so", {"bin/lumora"}, "bin/",
         InstalledKind::helperProgram, "lumora-export", "bin/lumora-export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array and a
        // new one for each case.
        char pattern[] = "/tmp/lumora-layout-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string root = std::string(pattern) + "/";
        for (const std::string& file : c.files) {
            if (file.back() == '/') {
                fs::create_directories(root + file);
            } else {
                // An ofstream makes no folders, so the parent has to exist before the file is
                // written.
                fs::create_directories(fs::path(root + file).parent_path());
                // The temporary stream closes at the end of this statement, so the file is
                // complete before the lookup. It gets no execute permission, and the lookup is
                // expected to accept it all the same.
                std::ofstream(root + file) << "#!/bin/sh\n";
            }
        }
        // An EXPECT lets the loop go on after a mismatch, so the tree below is still removed and
        // the later cases still run.
        EXPECT_EQ(platform::InstalledPath(root + c.own, layout, c.kind, c.wanted), root + c.found);
        fs::remove_all(root);
    }
}

TEST(InstallLayout, OwnFolderIsTheRunningTestsFolder) {
    const std::string folder = platform::OwnProgramFolder();
    // Has to stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Ties the test to its program's file name: the running binary has to be called system_tests.
    EXPECT_TRUE(fs::exists(folder + "system_tests")) << folder;
}

}  // namespace
