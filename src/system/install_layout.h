// Where the files installed with the reader lie: its helper programs and its data, found from the
// running program's own folder in an installation, and beside the program in the build tree.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class InstalledKind {
    helperProgram,  // a program that the reader's programs start (lumora-export, lumora-unpack)
    data,           // a file or folder of data (the browser's emulator)
};

// The installation's folders relative to its prefix, without a '/' at either end ("bin",
// "libexec/lumora", "share/lumora").
struct InstallLayout {
    std::string_view programs;
    std::string_view helperPrograms;
    std::string_view data;
};

// The layout this build installs (from CMake's installation folders).
InstallLayout BuiltLayout();

// The folder of the running program, ending in '/', from the kernel's record of it (never from
// argv[0] or PATH); empty when the kernel does not say.
std::string OwnProgramFolder();

// The path of the installed `name` of `kind` for a program running from `ownFolder` (ending in
// '/'). When `ownFolder` is the programs' or the helper programs' folder of `layout`, and `name`
// is in the folder of its kind there, that path; otherwise `name` beside the running program,
// as in the build tree. The path is given even when nothing is there, so that using it reports
// the error.
std::string InstalledPath(const std::string& ownFolder, const InstallLayout& layout, InstalledKind kind,
                          std::string_view name);

// InstalledPath for the running program and this build's layout.
std::string InstalledPath(InstalledKind kind, std::string_view name);

}  // namespace platform
