// The text-file handle over real files: the end test, Ctrl-Z, run-time stops.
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

#include "support/memory_file_system.h"
#include "support/temp_dir.h"
#include "system/reader_end.h"

namespace {

using testing_support::TempDir;

}  // namespace

TEST(TextFile, ReadsBytesAndStopsAtCtrlZ) {
    TempDir dir;
    platform::PosixFileSystem fs;
    platform::TextFile file(fs);
    // The length of 4 is explicit, and the literal is split after 1A because a hex escape would
    // otherwise take the c as a further digit.
    file.OpenRead(dir.File("A.TXT", std::string("ab\x1A" "c", 4)));
    EXPECT_EQ(file.Get(), 'a');
    // Asking for the end must not consume anything: the b is still there for the next Get.
    EXPECT_FALSE(file.AtEnd());
    EXPECT_EQ(file.Get(), 'b');
    // True although the c has not been read, because the Ctrl-Z before it ends the text.
    EXPECT_TRUE(file.AtEnd());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(TextFile, FailuresRaiseTheRunTimeStopWithDosNumbers) {
    TempDir dir;
    platform::PosixFileSystem fs;
    platform::TextFile file(fs);
    // A missing folder gives 2 just like a missing file; 3 is for a path that goes through a file
    // as if it were a folder.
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
            // FAIL leaves the test at once, so the rows after an unexpected success are not tried.
            FAIL() << "opened";
        } catch (const platform::ReaderEnd& stop) {
            EXPECT_EQ(stop.code, c.code);
            EXPECT_EQ(stop.file, c.name);
        }
    }
}

TEST(TextFile, ALongReadLooksAtNotedSignalsAfterEveryMegabyte) {
    testing_support::MemoryFileSystem fs;
    constexpr std::size_t megabyte = std::size_t{1} << 20;
    // Three and a half megabytes: checks come after the first, second and third, and the last half
    // does not complete another, which gives the 3 expected below.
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
        // Records the failure without leaving the test, so the count of bytes is still checked
        // afterwards.
        ADD_FAILURE() << "the read was not ended";
    } catch (const platform::ReaderEnd& end) {
        EXPECT_EQ(end.code, SIGTERM);
    }
    // The first check already throws, so no more than the first megabyte can have been handed out.
    EXPECT_LE(read, megabyte);
}
