// Checks of a text file's bytes as such: where the reader's file ends, NUL bytes, text made on a
// modern machine (UTF-8, line feeds alone).
#pragma once

#include <string>
#include <string_view>

#include "report/report.h"

namespace check {

// What a file is to the reader, for the checks that concern only some files.
enum class TextRole {
    catalogue,   // shown in part, and names files: --fix changes its line ends only
    shownText,   // LOADING.NOW and the texts of entries
    batchFile,   // run, never shown
    art,         // ANSI art, drawn by its own rules: a line feed alone starts a row, a TAB moves on
    colourFile,  // numbers only, whose reading passes over any line end and blank
};

// What `file` holds that the reader reads otherwise than a modern editor shows it. Line feeds
// alone are reported in every file but the colour file, TABs in the files the reader shows.
void CheckBytes(Report& report, const std::string& file, TextRole role);

// Whether `bytes` are valid UTF-8 and hold at least one character above 127; `first` is then the
// offset of the first such character.
bool IsModernUtf8(const std::string& bytes, std::size_t& first);

}  // namespace check
