// File names as DOS sees them: extensions, the DOS form of a relative path, and the names a DOS
// or emulator command line takes as they stand. Names are code page 437 bytes; only a to z have
// an upper case.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether `name` ends in `extension` (its full stop included, in upper case, e.g. ".BAT"),
// in any letter case.
bool HasExtension(std::string_view name, std::string_view extension);

// The DOS form of a path relative to the current directory (drive C:): each '/' becomes '\'.
// Empty for an absolute path, which drive C: cannot reach.
std::string DosPathOf(std::string_view path);

// Whether a DOS command line takes `path` as one plain file name: letters, digits, the
// punctuation DOS allows in names, full stops and '/' (made a backslash by DosPathOf), and nothing
// its command interpreter reads as a separator, a redirection or a variable.
bool IsPlainDosPath(std::string_view path);

// An absolute folder path the emulator's MOUNT command takes as it stands: no blank, quote or
// other character its command line would read as more than a name.
bool IsPlainFolderPath(std::string_view path);

}  // namespace platform
