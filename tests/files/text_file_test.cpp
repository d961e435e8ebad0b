// The text-file handle over real files: the end test, Ctrl-Z, run-time stops, safe replacement.
#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "system/reader_end.h"
#include "support/memory_file_system.h"

namespace {

struct TempDir {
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

}  // namespace

TEST(TextFile, ReadsBytesAndStopsAtCtrlZ) {
    TempDir dir;
    platform::PosixFileSystem fs;
    platform::TextFile file(fs);
    file.OpenRead(dir.File("A.TXT", std::string("ab\x1A" "c", 4)));
    EXPECT_EQ(file.Get(), 'a');
    EXPECT_FALSE(file.AtEnd());
    EXPECT_EQ(file.Get(), 'b');
    EXPECT_TRUE(file.AtEnd());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(TextFile, FailuresRaiseTheRunTimeStopWithDosNumbers) {
    TempDir dir;
    platform::PosixFileSystem fs;
    platform::TextFile file(fs);
    struct Case {
        std::string name;
        int code;
    } cases[] = {
        {(dir.path / "MISSING.TXT").string(), 2},
        {(dir.path / "NODIR" / "X.TXT").string(), 2},
        {dir.File("F", "x") + "/X.TXT", 3},
        {dir.path.string(), 5},  // a directory is not a file
        {dir.File("A.TXT", "x") + std::string("\0B", 2), 2},  // a NUL would cut the name short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            file.OpenRead(c.name);
            FAIL() << "opened";
        } catch (const platform::ReaderEnd& stop) {
            EXPECT_EQ(stop.code, c.code);
            EXPECT_EQ(stop.file, c.name);
        }
    }
}

TEST(TextFile, ReplaceFileContentsLeavesTheOldFileOnEveryFailure) {
    testing_support::MemoryFileSystem fs;
    const std::string old = "1\r\n14\r\n12\r\n79\r\n";
    for (int fault = 0; fault < 4; ++fault) {
        SCOPED_TRACE(fault);
        fs.files = {{"LUMORA.CLR", old}};
        fs.failCreate = fault == 0;
        if (fault == 1) fs.failWriteNumber = 1;
        fs.failSync = fault == 2;
        fs.failRename = fault == 3;
        EXPECT_FALSE(platform::ReplaceFileContents(fs, "LUMORA.CLR", "2\r\n"));
        EXPECT_EQ(fs.files.size(), 1u);
        EXPECT_EQ(fs.files["LUMORA.CLR"], old);
        EXPECT_EQ(fs.OpenHandles(), 0u);
    }
    fs.failCreate = fs.failSync = fs.failRename = false;
    EXPECT_TRUE(platform::ReplaceFileContents(fs, "LUMORA.CLR", "2\r\n"));
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.files["LUMORA.CLR"], "2\r\n");
}

TEST(TextFile, ReplaceFileContentsOnDiskKeepsNoTemporaryFile) {
    struct Case {
        const char* name;
        mode_t mode;
        bool replaced;  // a file nobody may write stays, as on a write-protected diskette
    };
    const Case cases[] = {{"a writable file", 0640, true}, {"a read-only file", 0444, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        platform::PosixFileSystem fs;
        const std::string name = dir.File("LUMORA.CLR", "old");
        ::chmod(name.c_str(), c.mode);
        EXPECT_EQ(platform::ReplaceFileContents(fs, name, "1\r\n"), c.replaced);
        std::ifstream in(name, std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(got, c.replaced ? "1\r\n" : "old");
        struct stat info {};
        ASSERT_EQ(::stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << "the file keeps its permissions";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    }
}

TEST(TextFile, AKillAtAnyMomentOfASaveNeverLeavesAPartialFile) {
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
            timer.it_value.tv_usec = 50 + round * 97;
            ::setitimer(ITIMER_REAL, &timer, nullptr);
            platform::PosixFileSystem fs;
            for (int i = 0;; ++i) platform::ReplaceFileContents(fs, name, i % 2 ? second : first);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::ifstream in(name, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(got == old || got == first || got == second) << got;
    }
}

TEST(TextFile, ALongReadLooksAtNotedSignalsAfterEveryMegabyte) {
    testing_support::MemoryFileSystem fs;
    constexpr std::size_t megabyte = std::size_t{1} << 20;
    fs.files["STOR.TXT"] = std::string(3 * megabyte + megabyte / 2, 'x');
    int checks = 0;
    platform::TextFile file(fs, [&checks] { ++checks; });
    file.OpenRead("STOR.TXT");
    std::size_t read = 0;
    while (file.Get() >= 0) ++read;
    EXPECT_EQ(read, fs.files["STOR.TXT"].size());
    EXPECT_EQ(checks, 3);

    // A check that ends the reader ends the read where it stands.
    platform::TextFile ended(fs, [] { throw platform::ReaderEnd::Signal(SIGTERM); });
    ended.OpenRead("STOR.TXT");
    read = 0;
    try {
        while (ended.Get() >= 0) ++read;
        ADD_FAILURE() << "the read was not ended";
    } catch (const platform::ReaderEnd& end) {
        EXPECT_EQ(end.code, SIGTERM);
    }
    EXPECT_LE(read, megabyte);
}
