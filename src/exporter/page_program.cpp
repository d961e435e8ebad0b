// An entry's command line for the browser's emulator, found as the reader finds its programs.
#include "exporter/page_program.h"

#include <filesystem>
#include <system_error>

#include "dos/dos_emulator.h"
#include "external/external_items.h"
#include "files/dos_names.h"

namespace exporter {

namespace {

// The DOS path of the issue's file that `name` stands for, when the page can run it: a plain
// file (a link is left out of the site's copy of the issue) under a name DOS takes as it stands.
std::optional<std::string> DosPathInIssue(std::string_view name, platform::FileSystem& files) {
    const std::string located = files.Locate(name);
    std::error_code error;
    if (std::filesystem::symlink_status(located, error).type() != std::filesystem::file_type::regular) {
        return std::nullopt;
    }
    if (!platform::IsPlainDosPath(located)) return std::nullopt;
    std::string dosPath = platform::DosPathOf(located);
    if (dosPath.empty() || dosPath.size() + 3 > platform::dosPathCapacity) return std::nullopt;
    return "C:\\" + dosPath;
}

}  // namespace

std::optional<PageProgram> PageProgramFor(const ProgramRun& run, platform::FileSystem& files) {
    const std::string_view prefix = external::commandInterpreterPrefix;
    if (run.parameters.rfind(prefix, 0) == 0) {
        // A batch file, given to the command interpreter as " /C NAME".
        const std::string name = run.parameters.substr(prefix.size());
        if (!external::IsBatchFile(name)) return std::nullopt;
        const std::optional<std::string> dosPath = DosPathInIssue(name, files);
        if (!dosPath) return std::nullopt;
        return PageProgram{std::string(pageCommandInterpreter), "/C " + *dosPath};
    }
    if (!platform::IsDosProgram(files.Locate(run.path))) return std::nullopt;
    const std::optional<std::string> dosPath = DosPathInIssue(run.path, files);
    if (!dosPath) return std::nullopt;
    return PageProgram{*dosPath, run.parameters};
}

std::string PageEmulatorConfiguration(const PageProgram& program) {
    std::string commandLine = program.program;
    if (!program.tail.empty()) commandLine += " " + program.tail;
    // The mouse is not captured by a click: a click on the page's own buttons stays theirs.
    return "[sdl]\n"
           "autolock=false\n"
           "[cpu]\n"
           "cycles=auto\n"
           "[autoexec]\n"
           "@echo off\n"
           "mount c .\n"
           "c:\n" +
           commandLine + "\n";
}

}  // namespace exporter
