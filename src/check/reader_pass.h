// The reader's own readers run over an issue as start-up and the opening of each entry run
// them, with the checker listening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/reading_listener.h"
#include "files/file_system.h"
#include "report/report.h"

namespace check {

// An entry as FindArticleFile found it.
struct OpenedEntry {
    int number = 0;
    int kind = 0;
    std::string fileName;          // as the reader runs or opens it
    std::uint64_t fileNameAt = 0;  // its line in the catalogue
};

struct ReaderPass {
    bool catalogueLoaded = false;
    std::vector<NamedFile> checkedNames;  // every file name CheckFiles tested
    std::vector<OpenedEntry> entries;     // every entry that opens something
};

// Runs the readers over the issue that `files` reads, adding what they report to `report`.
ReaderPass RunReaderPass(platform::FileSystem& files, Report& report);

}  // namespace check
