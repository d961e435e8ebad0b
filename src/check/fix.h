// `lumora check --fix`: the mechanical repairs of an issue's texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "system/result.h"

namespace check {

struct FixedFile {
    std::string name;
    std::string what;                        // e.g. "line ends made CR LF"
    bool written = false;                    // false on a dry run or when writing failed
    bool tooLarge = false;                   // larger than maxRepairedBytes: refused, and the repair stopped there
    std::optional<platform::Error> failure;  // why writing failed, for a person; none when it did not
};

// The most bytes of one file that --fix repairs: as much as the checker holds of a file, far
// more than any article the reader can show (500 lines). A larger file is refused whole.
inline constexpr std::size_t maxRepairedBytes = 4u << 20;

// Repairs the catalogue, LOADING.NOW and every text entry's file: line feeds alone become CR LF,
// UTF-8 text becomes code page 437 where every character has a form there, and, outside the
// catalogue, TABs become blanks (WithTabsExpanded). Only files the folder lists, that are no
// link and no program, are touched. Each file is opened once, never through a link, and judged
// and read from what was opened; its repair is written whole beside it and renamed over it only
// while its name still names the file that was read (IssueFolder::OpenForRepair,
// ReplaceRepaired). One file is held at a time. A file larger than maxRepairedBytes stops the
// repair: it is the last element, with `tooLarge`, and it and the files after it are unchanged.
// Nothing is written when `dryRun`.
std::vector<FixedFile> FixIssue(IssueFolder& folder, bool dryRun);

// Every line feed that no carriage return precedes, preceded by one.
std::string WithCrLfLineEnds(const std::string& bytes);
// `utf8` in code page 437, or nothing when a character has no form there or it is no UTF-8.
std::optional<std::string> Utf8ToCp437(const std::string& utf8);

}  // namespace check
