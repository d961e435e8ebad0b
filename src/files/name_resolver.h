// Finding a file as DOS finds it: '\' and '/' both separate folders, and a part of the path that
// has no entry of exactly its name is matched without regard to letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class EntryKind { missing, folder, other };

// What the resolver needs to know of a tree of folders: the only place it touches one, so a
// table of folders in memory can stand in for the disk. Paths are the ones ResolveName builds:
// the folder it was given, then the parts found so far, joined by '/'.
class FolderLookup {
public:
    virtual ~FolderLookup() = default;
    // What `path` names: a folder (symbolic links followed), anything else that has an entry
    // (a file, a link to a file or to nothing), or nothing.
    virtual EntryKind Look(const std::string& path) = 0;
    // Every name in the folder `path` ("." for the current one), "." and ".." left out, in
    // any order; empty when the folder cannot be read. One call is one read of the folder.
    virtual std::vector<std::string> List(const std::string& path) = 0;
};

// How a name was found. The later kinds outrank the earlier: a name with one part in another
// letter case is otherCase, whatever its other parts are.
enum class NameMatch {
    exact,          // every part as written, byte for byte
    sameLetters,    // some part only as the same letters in UTF-8 (the catalogue's "\x99" as "Ö")
    otherCase,      // some part only in another letter case
    missing,        // every folder on the way found, but nothing of the last part's name
    folderMissing,  // a folder on the way missing, or not a folder
};

// One part of a name that matched several entries without regard to case.
struct NameChoice {
    std::string folder;              // the path of the folder they are in ("." for the current one)
    std::vector<std::string> names;  // every entry matching, in byte order; the first was taken
};

struct ResolvedName {
    // The path to open: the parts found on disk as they are spelled there, the rest as written,
    // every separator a '/'. A name that begins with a separator starts at the root of the
    // file system, any other below the folder ResolveName was given.
    std::string path;
    NameMatch match = NameMatch::missing;
    // In the order of the parts; empty when no part had more than one candidate.
    std::vector<NameChoice> choices;

    bool Found() const {
        return match == NameMatch::exact || match == NameMatch::sameLetters || match == NameMatch::otherCase;
    }
};

// Finds `name` (code page 437 bytes, as a catalogue holds them) below `folder` (empty: the
// current directory). For each part, an entry of exactly its name wins; when there is none the
// folder is read once, and the entry spelling the same letters in UTF-8 is taken, else the first
// in byte order that matches without case. Parts before the last must be folders. Empty parts
// ("A\\B") add nothing; a separator at the end is kept, so the path names a folder. "." and ".."
// are taken as they stand. A name with a NUL byte, or none at all, is missing.
//
// `lookup` is asked about the whole path first: a name found exactly costs one Look and no read
// of a folder, and no folder is read more than once.
ResolvedName ResolveName(FolderLookup& lookup, std::string_view folder, std::string_view name);

// The capital DOS keeps for a letter: a to z, and the code page 437 letters whose capital is in
// the code page too (ä Ä, å Å, ö Ö, é É, ü Ü, ç Ç, æ Æ, ñ Ñ). Every other byte is its own.
std::uint8_t DosUpper(std::uint8_t c);

// Whether the entry `diskName` spells the catalogue's `dosName` with the same letters: the same
// bytes, or the same letters written in UTF-8.
bool SameLetters(std::string_view dosName, std::string_view diskName);
// Whether `diskName` spells `dosName` without regard to letter case, read as code page 437 or
// as UTF-8.
bool SameLettersWithoutCase(std::string_view dosName, std::string_view diskName);

}  // namespace platform
