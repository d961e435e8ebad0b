// A DOS program's screen, as the emulator showed it, as a PNG picture: the VGA's own pixels,
// each repeated a whole number of times, and the box a page shows it in at the PC's 4:3.
#pragma once

#include <string>
#include <vector>

#include "system/result.h"
#include "text/vga_palette.h"

namespace exporter {

// A screen of the emulator's pixels, row by row from the top left (width * height of them).
struct DosScreen {
    int width = 0;
    int height = 0;
    std::vector<platform::Rgb> pixels;
};

// How many times each pixel is repeated across and down to give the picture the VGA sent to
// the monitor: modes of at most 360 dots a line show each dot twice across, modes of at most 240
// lines each line twice (320 x 200 becomes 640 x 400, 320 x 240 640 x 480, 640 x 200 640 x 400);
// the others (640 x 350, 640 x 480, 720 x 400 text, the VESA modes) stay as they are.
struct RasterScale {
    int across = 1;
    int down = 1;
};
RasterScale VgaRasterScale(int width, int height);

// The size of the picture at `scale` (1 or 2): the VGA's raster, times `scale`.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize DosPictureSize(const DosScreen& screen, int scale);

// The box, in CSS pixels, that a page shows the scale-1 picture in: the raster's width, and
// three quarters of it down, as every mode filled the PC's 4:3 monitor.
PictureSize PcScreenBox(const DosScreen& screen);

// The PNG file's bytes of `screen` at `scale` (1 or 2), or why libpng could not write them. A
// screen whose pixels do not match its size is a bug of the caller (the emulator's frames
// always do), thrown as std::invalid_argument.
platform::Result<std::string> RenderDosScreenPng(const DosScreen& screen, int scale);

}  // namespace exporter
