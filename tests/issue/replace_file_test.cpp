// The one way a file is written: beside the old one and renamed over it, never leaving a partial
// or damaged file, over a file system that fails at each step and over real files.
#include "issue/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Checks that a save leaves either the whole old content or the whole new one. The in-memory file
// system fails the creation, write, sync and rename in turn, with the file and those flags set
// again each round. The real file system is tried with file permissions and with a child killed
// while it saves. The last test reads the error that a failed save returns.
TEST(ReplaceFile, ReplaceFileContentsLeavesTheOldFileOnEveryFailure) {
    testing_support::MemoryFileSystem fs;
    const std::string old = "1\r\n14\r\n12\r\n79\r\n";
    for (int fault = 0; fault < 4; ++fault) {
        SCOPED_TRACE(fault);
        fs.files = {{"LUMORA.CLR", old}};
        fs.failCreate = fault == 0;
        if (fault == 1) fs.failWriteNumber = 1;
        fs.failSync = fault == 2;
        fs.failRename = fault == 3;
        EXPECT_FALSE(issue::ReplaceFileContents(fs, "LUMORA.CLR", "2\r\n"));
        // One entry means that the file written beside the old one is gone too, whichever step
        // failed.
        EXPECT_EQ(fs.files.size(), 1u);
        EXPECT_EQ(fs.files["LUMORA.CLR"], old);
        EXPECT_EQ(fs.OpenHandles(), 0u);
    }
    fs.failCreate = fs.failSync = fs.failRename = false;
    EXPECT_TRUE(issue::ReplaceFileContents(fs, "LUMORA.CLR", "2\r\n"));
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.files["LUMORA.CLR"], "2\r\n");
}

TEST(ReplaceFile, ReplaceFileContentsOnDiskKeepsNoTemporaryFile) {
    struct Case {
        const char* name;
        mode_t mode;
        bool replaced;  // a file nobody may write stays, as on a write-protected diskette
    };
    // On POSIX a rename needs write permission on the folder, not on the file it replaces, so a
    // read-only file stays only if the save refuses it. Mode 0640 must carry over to the new file.
    const Case cases[] = {{"a writable file", 0640, true}, {"a read-only file", 0444, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        platform::PosixFileSystem fs;
        const std::string name = dir.File("LUMORA.CLR", "old");
        ::chmod(name.c_str(), c.mode);
        EXPECT_EQ(issue::ReplaceFileContents(fs, name, "1\r\n").has_value(), c.replaced);
        std::ifstream in(name, std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(got, c.replaced ? "1\r\n" : "old");
        struct stat info {};
        ASSERT_EQ(::stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << "the file keeps its permissions";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    }
}

TEST(ReplaceFile, AKillAtAnyMomentOfASaveNeverLeavesAPartialFile) {
    TempDir dir;
    const std::string old = "1\r\n14\r\n12\r\n79\r\n";
    const std::string name = dir.File("LUMORA.CLR", old);
    const std::string first = "255\r\n0\r\n128\r\n64\r\n";
    const std::string second = "2\r\n15\r\n13\r\n80\r\n";
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The timer's signal ends the child wherever its saves have got to.
            itimerval timer{};
            // The delay grows from 50 microseconds in round 0 to 50 + 39 * 97 = 3833 in the last,
            // spreading the kills over different points of a save.
            timer.it_value.tv_usec = 50 + round * 97;
            ::setitimer(ITIMER_REAL, &timer, nullptr);
            platform::PosixFileSystem fs;
            // The loop has no exit, so the child can leave only through SIGALRM, whose default
            // action ends it, and never reaches the parent's checks below.
            for (int i = 0;; ++i) issue::ReplaceFileContents(fs, name, i % 2 ? second : first);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::ifstream in(name, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), {});
        // The file is not reset between rounds: `old` remains valid until some child completes a
        // save, and later rounds start from what the previous one left.
        EXPECT_TRUE(got == old || got == first || got == second) << got;
    }
}

TEST(ReplaceFile, AFailureNamesThePathAndTheDosCode) {
    testing_support::MemoryFileSystem fs;
    fs.files = {{"LUMORA.CLR", "1\r\n"}};
    fs.failRename = true;
    const platform::Result<> written = issue::ReplaceFile(fs, "LUMORA.CLR", "2\r\n");
    // The error may be read only once the result is known to be a failure.
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().code, 0);
    EXPECT_TRUE(written.error().message.starts_with("cannot write LUMORA.CLR: ")) << written.error().message;
}

}  // namespace
