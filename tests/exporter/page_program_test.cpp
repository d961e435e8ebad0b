// The command line a page gives the browser's emulator, from the child program the reader
// starts for an entry, over real files in a folder of the test's own.
#include "exporter/page_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "files/file_system.h"
#include "support/child_directory.h"

namespace {

using exporter::PageEmulatorConfiguration;
using exporter::PageProgram;
using exporter::PageProgramFor;
using exporter::ProgramRun;

// Gives PageProgramFor a folder of small DOS, native, linked and misnamed files and compares the
// command line it returns for each run with the expected one. The paths are relative, so the base
// class's SetUp has to come before the files are made. A separate test needs no files: it checks
// the text PageEmulatorConfiguration makes from such a command line.
class PageProgramTest : public testing_support::ChildDirectory {
protected:
    void SetUp() override {
        ChildDirectory::SetUp();
        std::filesystem::create_directory("bilder");
        // Mode 0644 sets no execute bit, so the DOS programs must be accepted without one.
        Write("PICTURE.COM", "\xB8\x13\x00", 0644);
        Write("bilder/bild.exe", "MZ\x90\x00", 0644);
        Write("SPEL.PRG", "MZ\x90\x00", 0644);   // a DOS program by its mark, whatever its name
        Write("NATIVE.PRG", "#!/bin/sh\n");       // a program of this machine
        Write("MENY.BAT", "@echo off\r\n", 0644);
        Write("MED BLANK.COM", "\xC3", 0644);
        // The target is a good DOS program, so a refusal can only come from the link itself.
        std::filesystem::create_symlink("PICTURE.COM", "LINK.COM");
        std::filesystem::create_directory("MAPP.COM");
    }
    platform::PosixFileSystem files_;
};

TEST_F(PageProgramTest, EachEntryGetsTheReadersCommandLineWhereDosCanRunIt) {
    struct Case {
        std::string_view name;
        ProgramRun run;
        // Empty when the entry has no command line for DOS.
        std::optional<PageProgram> expected;
    };
    // A batch run has an empty program and its command in the tail: " /C MENY.BAT" becomes
    // Z:\COMMAND.COM with "/C C:\MENY.BAT", the leading space gone and the drive added. Paths come
    // back as spelled on disk, so BILDER\BILD.EXE gives C:\bilder\bild.exe.
    const Case cases[] = {
        {"a picture gets /FAD", {"PICTURE.COM", "/FAD"}, PageProgram{"C:\\PICTURE.COM", "/FAD"}},
        {"a name in another case is found as DOS finds it", {"picture.com", "/FAD"}, PageProgram{"C:\\PICTURE.COM", "/FAD"}},
        {"a program in a folder, named with a backslash", {"BILDER\\BILD.EXE", ""}, PageProgram{"C:\\bilder\\bild.exe", ""}},
        {"a DOS executable by its mark", {"SPEL.PRG", ""}, PageProgram{"C:\\SPEL.PRG", ""}},
        {"a batch file runs through the command interpreter", {"", " /C MENY.BAT"},
         PageProgram{"Z:\\COMMAND.COM", "/C C:\\MENY.BAT"}},
        {"a program of this machine is not for DOS", {"NATIVE.PRG", ""}, std::nullopt},
        {"a missing file", {"GONE.COM", "/FAD"}, std::nullopt},
        {"a missing batch file", {"", " /C GONE.BAT"}, std::nullopt},
        {"a link is not in the site's copy of the issue", {"LINK.COM", "/FAD"}, std::nullopt},
        {"a folder", {"MAPP.COM", ""}, std::nullopt},
        {"a name DOS would read as two words", {"MED BLANK.COM", ""}, std::nullopt},
        {"an absolute path, outside drive C:", {"/bin/true", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PageProgram> got = PageProgramFor(c.run, files_);
        // Past this check both are set or both are empty, so the single test of got below guards
        // both dereferences.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->program, c.expected->program);
        EXPECT_EQ(got->tail, c.expected->tail);
    }
}

TEST(PageEmulatorConfiguration, MountsOnlyTheIssueAndEndsOnTheCommandLine) {
    const std::string configuration = PageEmulatorConfiguration({"C:\\PICTURE.COM", "/FAD"});
    // Taking everything to the end of the text makes the comparison also prove that nothing
    // follows the program's line.
    const std::string autoexec = configuration.substr(configuration.find("[autoexec]\n"));
    EXPECT_EQ(autoexec, "[autoexec]\n@echo off\nmount c .\nc:\nC:\\PICTURE.COM /FAD\n");
    EXPECT_NE(configuration.find("autolock=false"), std::string::npos);
    // The offset comes from the first configuration, so the part before the section must be
    // equally long for both programs. An empty tail leaves no space after the name.
    EXPECT_EQ(PageEmulatorConfiguration({"C:\\SPEL.EXE", ""}).substr(configuration.find("[autoexec]")),
              "[autoexec]\n@echo off\nmount c .\nc:\nC:\\SPEL.EXE\n");
}

}  // namespace
