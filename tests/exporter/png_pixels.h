// PNG files decoded to plain RGB pixels for the exporter's tests, with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom

    std::uint32_t At(int x, int y) const;  // 0xRRGGBB
    bool operator==(const Pixels&) const = default;
};

// Decodes PNG bytes; throws std::runtime_error on a file libpng cannot read.
Pixels DecodePng(const std::string& png);
Pixels ReadPngFile(const std::string& path);
// The rectangle of `width` x `height` pixels whose top-left pixel is (x, y).
Pixels Crop(const Pixels& from, int x, int y, int width, int height);
// Where two pictures of the same size first differ, as "(x, y): RRGGBB != RRGGBB", or "" when
// they are equal; a size difference is reported as such.
std::string FirstDifference(const Pixels& a, const Pixels& b);

}  // namespace testing_support
