// DOS screens as PNG, written with libpng into memory.
#include "exporter/dos_picture.h"

#include <png.h>

#include <cstdint>
#include <stdexcept>

namespace exporter {

namespace {

// The widest line of a mode whose dots the VGA doubles, and the most lines of one it scans twice.
constexpr int doubledDotsUpTo = 360;
constexpr int doubledLinesUpTo = 240;

// libpng hands over its output in pieces; the pointer registered with png_set_write_fn is the
// string that collects them in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// libpng reports a failure by longjmp; its messages go nowhere, the failure is returned after.
void Warned(png_structp, png_const_charp) {}

}  // namespace

// Each direction is decided by itself: 320 x 200 gives 2 and 2, 640 x 200 gives 1 and 2, 720 x 400
// gives 1 and 1.
RasterScale VgaRasterScale(int width, int height) {
    return {width <= doubledDotsUpTo ? 2 : 1, height <= doubledLinesUpTo ? 2 : 1};
}

PictureSize DosPictureSize(const DosScreen& screen, int scale) {
    const RasterScale raster = VgaRasterScale(screen.width, screen.height);
    return {screen.width * raster.across * scale, screen.height * raster.down * scale};
}

// The height follows from the width alone, as 4:3, whatever the number of lines: 320 x 200 is 640
// x 400 as a raster and 640 x 480 here.
PictureSize PcScreenBox(const DosScreen& screen) {
    const PictureSize raster = DosPictureSize(screen, 1);
    return {raster.width, raster.width * 3 / 4};
}

// Pixels that do not match the size are the caller's mistake and throw; a failure inside libpng
// comes back as a failed Result.
platform::Result<std::string> RenderDosScreenPng(const DosScreen& screen, int scale) {
    if (screen.width <= 0 || screen.height <= 0 ||
        screen.pixels.size() != static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height)) {
        throw std::invalid_argument("a DOS screen whose pixels do not fill it");
    }
    const RasterScale raster = VgaRasterScale(screen.width, screen.height);
    const int across = raster.across * scale, down = raster.down * scale;
    const PictureSize size = DosPictureSize(screen, scale);

    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Either pointer may still be null here; libpng's destroy call accepts that.
        png_destroy_write_struct(&png, &info);
        return platform::Fail(0, "cannot draw a DOS screen as PNG: out of memory");
    }
    // One line of the picture, made before setjmp so that nothing needs unwinding after it.
    std::vector<png_byte> line(static_cast<std::size_t>(size.width) * 3);
    // The direct call returns 0 and goes on. An error in any libpng call below jumps back here
    // with a nonzero value, and the partly filled string is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return platform::Fail(0, "cannot draw a DOS screen as PNG");
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const auto width = static_cast<std::size_t>(screen.width);
    const auto repeats = static_cast<std::size_t>(across);
    for (int y = 0; y < screen.height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const platform::Rgb pixel = screen.pixels[static_cast<std::size_t>(y) * width + x];
            for (std::size_t k = 0; k < repeats; ++k) {
                // Three bytes a pixel: with `across` 2, source pixel 5 fills output pixels 10 and
                // 11, at bytes 30 and 33.
                const std::size_t at = (x * repeats + k) * 3;
                line[at] = pixel.red;
                line[at + 1] = pixel.green;
                line[at + 2] = pixel.blue;
            }
        }
        // The widened line is built once and written `down` times, so the rows add up to the
        // height announced in the header.
        for (int k = 0; k < down; ++k) png_write_row(png, line.data());
    }
    // Writes the closing chunk; until then the bytes are no complete PNG.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace exporter
