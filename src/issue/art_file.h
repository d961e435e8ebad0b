// Article files and loading screens that are ANSI art: recognising them, and reading them into
// the text store as rows of cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/state.h"
#include "issue/sauce_record.h"

namespace issue {

// The SAUCE record at the end of the file named by articleFileName, read through dataFile,
// which is closed again; none when the file has none.
std::optional<SauceRecord> ReadFileSauce(core::Reader& r);

// Whether the file named `fileName` (as the catalogue names it, or the loading screen), whose
// record is `sauce`, is shown as art (see IsAnsiArt).
bool IsArtFile(std::string_view fileName, const std::optional<SauceRecord>& sauce);

// The width at which a work with record `sauce` wraps: the record's, when it is wider than the
// screen; 80 otherwise.
int ArtColumns(const std::optional<SauceRecord>& sauce);

// Reads the art file named by articleFileName into the store, up to its record: 80 cells a
// row, at most 500 rows, at least one. Sets lineCount and textIsArt, leaves lineCursor 0, and
// tells the screen whether the art's bit 7 is a bright background.
void LoadArtFile(core::Reader& r, const std::optional<SauceRecord>& sauce);

}  // namespace issue
