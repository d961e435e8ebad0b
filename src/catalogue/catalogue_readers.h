// The catalogue LUMORA.CFG: the start-up check, the loader and the file-name lookup.
#pragma once

#include <string_view>

#include "core/state.h"
#include "issue/file_names.h"

namespace catalogue {

// Whether `name` is a file that can be opened for reading; an empty name gives false. Stops
// the reader only when no file descriptor (DOS error 4) or memory (8) is left to try with:
// the run-time error then names the file, which may well exist.
bool FileExists(core::Reader& r, std::string_view name);
// Returns only when the catalogue, LOADING.NOW and every entry's file exist and an "[END]"
// line stands before the end of the catalogue; otherwise ends on a fatal error screen.
void CheckFiles(core::Reader& r);
// Fills the catalogue tables and validates them; leaves currentArticle 1, loadedArticle 0,
// textColour 15 and running true. Ends on a fatal error screen on a fault.
void LoadCatalogue(core::Reader& r);
// Requires 1 <= currentArticle <= articleCount. Sets articleFileName to the file of entry
// currentArticle and loadedArticle to currentArticle.
void FindArticleFile(core::Reader& r);

}  // namespace catalogue
