// What an entry's page runs in the browser's DOS emulator: the entry's DOS program (or batch
// file) with the command line the reader gives it, and the emulator's configuration for that run.
#pragma once

#include <optional>
#include <string>

#include "exporter/headless_services.h"
#include "files/file_system.h"

namespace exporter {

// A DOS command line: `program` is a DOS path on drive C: (or the emulator's own command
// interpreter), `tail` the text after it, without the blank DOS puts before it.
struct PageProgram {
    std::string program;
    std::string tail;
};

// The emulator's own command interpreter, which runs a batch file as the reader's does.
inline constexpr std::string_view pageCommandInterpreter = "Z:\\COMMAND.COM";

// The page's command line for `run`, an entry's child program as the reader starts it, in the
// issue whose files are `files` (the current directory): a DOS program with the reader's
// parameters ("/FAD" for a picture), or a batch file through the command interpreter. Nothing
// when the browser's emulator cannot run it: a program of this machine's own, a file that is
// missing, a link or not a plain file, or a name DOS's command line would read as more than a
// file name.
std::optional<PageProgram> PageProgramFor(const ProgramRun& run, platform::FileSystem& files);

// The emulator's whole configuration for one run: the files as drive C:, the current
// drive, then the command line. When the program ends, DOS's prompt stands on drive C: until
// the page's Stop button (the player notices no end of its emulator). Nothing else is
// mounted: DOS reaches the files and nothing of the site or the machine.
std::string PageEmulatorConfiguration(const PageProgram& program);

}  // namespace exporter
