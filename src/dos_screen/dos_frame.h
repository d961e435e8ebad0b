// One picture of the DOS screen as the emulator showed it, and the file through which the last
// one is handed on after a run without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/vga_palette.h"

namespace platform {

// The emulator's own pixels, row by row from the top left, as the colours they showed.
struct DosFrame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // width * height

    // The colour at column x, row y (0-based, inside the frame).
    Rgb At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    friend bool operator==(const DosFrame&, const DosFrame&) = default;
};

// Why the run that left a frame file ended.
enum class FrameEnd {
    still,   // the screen had stood still for the time asked
    limit,   // the time limit came first
    exited,  // the emulator ended by itself (the program ended, or DOS could not start it)
};

// What a frame file holds.
struct SavedFrame {
    DosFrame frame;
    FrameEnd end = FrameEnd::exited;
    unsigned long frames = 0;  // how many frames the program showed in all (0: none)
    friend bool operator==(const SavedFrame&, const SavedFrame&) = default;
};

// The bytes of a frame file: a binary PPM picture (P6) of the frame whose header comment
// "# lumora-dos-frame end=still|limit|exited frames=N" tells how the run ended. Any PPM reader
// opens it. A frame of no pixels (no frame was shown) is written as a 1 x 1 black picture with
// frames=0.
std::string FrameFileBytes(const SavedFrame& saved);

// The frame file's contents read back; nothing when the bytes are not such a file.
std::optional<SavedFrame> ParseFrameFile(std::string_view bytes);

// The frame file at `path` read back; nothing when it is missing or not such a file.
std::optional<SavedFrame> ReadFrameFile(const std::string& path);

}  // namespace platform
