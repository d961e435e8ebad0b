// Pictures, programs and batch files run as child programs from the catalogue.
#pragma once

#include <string_view>

#include "core/state.h"

namespace external {

inline constexpr std::string_view pictureParameters = "/FAD";
inline constexpr std::string_view commandInterpreterVariable = "COMSPEC";
inline constexpr std::string_view commandInterpreterPrefix = " /C ";

// Whether `fileName` ends in ".BAT", in any letter case.
bool IsBatchFile(std::string_view fileName);
// Runs the file of entry currentArticle with "/FAD", then rebuilds the main screen.
void ShowPicture(core::Reader& r);
// Runs the file of entry currentArticle, a batch file through COMSPEC, then rebuilds the main
// screen.
void RunExternal(core::Reader& r);

}  // namespace external
