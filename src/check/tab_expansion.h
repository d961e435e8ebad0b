// The TABs of a text made into blanks, as an editor of the period laid them out.
#pragma once

#include <string>
#include <string_view>

namespace check {

inline constexpr std::size_t tabStop = 8;

// `bytes` with every TAB replaced by the blanks that reach the next multiple of `tabStop`
// columns. Columns are bytes counted from the start of the line (a CR or an LF starts a new
// one), colour codes included, as the maker's editor counted them. A pure function of its input.
std::string WithTabsExpanded(std::string_view bytes);

}  // namespace check
