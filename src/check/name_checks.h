// Checks of the names an issue uses: DOS names, letter case, programs, batch files, and files
// no entry names.
#pragma once

#include <vector>

#include "check/check.h"
#include "check/reader_pass.h"
#include "report/report.h"

namespace check {

void CheckNames(Report& report, const ReaderPass& pass, IssueFolder& issue);

// Whether every part of `path` (parts between '\' or '/') is a DOS name: one to eight
// characters, optionally a full stop and one to three more, all of them characters DOS allows.
bool IsDosPath(std::string_view path);

}  // namespace check
