// The issue's own files, named once: the catalogue, the loading screen and the colour settings,
// and the line that ends the catalogue's header. Each is a DOS name in the issue's folder.
#pragma once

#include <string_view>

namespace issue {

inline constexpr std::string_view catalogueFileName = "LUMORA.CFG";
inline constexpr std::string_view loadingScreenFileName = "LOADING.NOW";
inline constexpr std::string_view colourFileName = "LUMORA.CLR";
inline constexpr std::string_view endOfHeader = "[END]";

}  // namespace issue
