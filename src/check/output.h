// The two forms of the report: GNU compiler lines and a JSON array.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/finding.h"

namespace check {

// A file name as it may be shown on a terminal: the one quoting of every front
// (platform::QuotedForTerminal), so that a stranger's name cannot drive the terminal.
std::string Printable(std::string_view name);

// "FILE:LINE:COLUMN: LEVEL: MESSAGE [CODE]" per finding, each name after `folder` (empty for
// the current folder, otherwise ending in '/').
std::string GnuLines(const std::vector<Finding>& findings, std::string_view folder);
// [{"file":…,"line":…,"column":…,"endColumn":…,"level":…,"code":…,"message":…}, …]
std::string JsonArray(const std::vector<Finding>& findings, std::string_view folder);

}  // namespace check
