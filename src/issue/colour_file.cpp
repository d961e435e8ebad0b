// The colour settings file: four numbers read with the reading steps, written beside and renamed.
#include "issue/colour_file.h"

#include <cstdint>
#include <string>

#include "files/text_file.h"
#include "issue/file_names.h"
#include "issue/replace_file.h"
#include "issue/text_reading.h"

namespace issue {

namespace {

std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

void LoadColours(core::Reader& r) {
    platform::TextFile& file = r.platform.dataFile;
    core::State& s = r.state;
    file.OpenRead(colourFileName);
    s.frameColour = LowByte(ReadNumber(file, r.observer));
    s.infoColour = LowByte(ReadNumber(file, r.observer));
    s.helpLabelColour = LowByte(ReadNumber(file, r.observer));
    s.titleBarColour = LowByte(ReadNumber(file, r.observer));
    file.Close();
}

bool SaveColours(core::Reader& r) {
    const core::State& s = r.state;
    std::string text;
    for (const std::uint8_t colour : {s.frameColour, s.infoColour, s.helpLabelColour, s.titleBarColour}) {
        text += std::to_string(colour);
        text += "\r\n";
    }
    // Written beside the old file and renamed over it once complete, so a failure anywhere
    // leaves the old settings whole.
    return ReplaceFileContents(r.platform.Files(), std::string(colourFileName), text).has_value();
}

}  // namespace issue
