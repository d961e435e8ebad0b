// `lumora check --fix`: the mechanical repairs of an issue's texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/check.h"

namespace check {

struct FixedFile {
    std::string name;
    std::string what;      // e.g. "line ends made CR LF"
    bool written = false;  // false on a dry run or when writing failed
    bool failed = false;
};

// Repairs the catalogue, LOADING.NOW and every text entry's file: line feeds alone become CR LF,
// UTF-8 text becomes code page 437 where every character has a form there, and, outside the
// catalogue, TABs become blanks (WithTabsExpanded). Only files the
// folder lists, that are no link and no program, are touched; each is written whole beside
// itself and renamed over the old one. Nothing is written when `dryRun`.
std::vector<FixedFile> FixIssue(IssueFolder& folder, bool dryRun);

// Every line feed that no carriage return precedes, preceded by one.
std::string WithCrLfLineEnds(const std::string& bytes);
// `utf8` in code page 437, or nothing when a character has no form there or it is no UTF-8.
std::optional<std::string> Utf8ToCp437(const std::string& utf8);

}  // namespace check
