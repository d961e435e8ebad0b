// The archive and disk-image formats an issue may come in, named once for the help, the manual
// and the README (a test checks that those name each of them).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace source {

inline constexpr std::string_view archiveFormats[] = {"ZIP", "LHA/LZH", "ARJ", "7z", "CAB", "ISO", "tar"};
inline constexpr std::string_view diskImageFormats[] = {"FAT12", "FAT16"};

// The names joined by `separator`: "ZIP, LHA/LZH, ..." with ", ".
inline std::string FormatList(std::span<const std::string_view> formats, std::string_view separator) {
    std::string text;
    for (const std::string_view format : formats) {
        if (!text.empty()) text += separator;
        text += format;
    }
    return text;
}

}  // namespace source
