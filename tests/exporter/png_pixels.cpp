// PNG decoding for the tests through libpng's simplified reading interface.
#include "png_pixels.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

// Turns PNG bytes into a flat RGB buffer that tests can address, cut and compare. ReadPngFile
// loads a whole file and hands its bytes to DecodePng; Crop and FirstDifference then work on the
// resulting Pixels and read them through At. At packs a pixel's three bytes into one number, which
// Crop splits again as it copies. A file that cannot be opened or decoded ends in
// std::runtime_error.
std::uint32_t Pixels::At(int x, int y) const {
    // The index is not checked, so x and y must lie inside the picture. With width 720, pixel (1,
    // 2) starts at byte (2 * 720 + 1) * 3 = 4323.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
}

Pixels DecodePng(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        throw std::runtime_error(std::string("not a PNG: ") + image.message);
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    Pixels pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    pixels.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which At's index relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("broken PNG: ") + image.message);
    }
    return pixels;
}

Pixels ReadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return DecodePng(std::string(std::istreambuf_iterator<char>(in), {}));
}

Pixels Crop(const Pixels& from, int x, int y, int width, int height) {
    Pixels out;
    out.width = width;
    out.height = height;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const std::uint32_t value = from.At(column, row);
            // Each cast keeps the low 8 bits: 0xAA5500 gives AA, 55, 00.
            out.rgb.push_back(static_cast<std::uint8_t>(value >> 16));
            out.rgb.push_back(static_cast<std::uint8_t>(value >> 8));
            out.rgb.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return out;
}

std::string FirstDifference(const Pixels& a, const Pixels& b) {
    // Checked first because the loops below use a's bounds to read b as well.
    if (a.width != b.width || a.height != b.height) {
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " != " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            char text[64];
            std::snprintf(text, sizeof text, "(%d, %d): %06X != %06X", x, y, a.At(x, y), b.At(x, y));
            return text;
        }
    }
    return "";
}

}  // namespace testing_support
