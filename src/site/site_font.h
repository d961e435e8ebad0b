// The font the site's text layer is laid out in, shipped in the site with its licence: the same
// rows on every machine, whatever monospace fonts the viewer's has.
#pragma once

#include <string_view>

namespace exporter {

// DejaVu Sans Mono (Debian's fonts-dejavu-core), cut at build time to the glyphs of code page
// 437, which is all the text layer holds.
inline constexpr std::string_view siteFontFileName = "DejaVuSansMono-cp437.ttf";
// The font's licence, which goes with every copy of it.
inline constexpr std::string_view siteFontLicenceFileName = "DejaVuSansMono-LICENSE.txt";
// The name the style sheet gives it: a name of the site's own, so that no font of the same name
// on the viewer's machine is taken instead.
inline constexpr std::string_view siteFontFamily = "Lumora Text DejaVu Sans Mono";

// The font's bytes and its licence's text, built into the program.
std::string_view SiteFont();
std::string_view SiteFontLicence();

}  // namespace exporter
