// DOS screens as pictures: the VGA's raster from each mode's pixels, the PC's 4:3 box, and the
// PNG's pixels read back.
#include "exporter/dos_picture.h"

#include <gtest/gtest.h>

#include "png_pixels.h"

namespace {

using exporter::DosScreen;

// The table fixes two separate rules. Modes under 640 dots wide are doubled across and those of
// 200 or 240 lines doubled down, so 640 x 200 grows only in height. The box keeps the raster's
// width and takes three quarters of it as height: 720 gives 540, whatever the raster's own height.
TEST(DosPicture, EachModeBecomesTheRasterTheVgaSentAndIsShownAtFourToThree) {
    struct Case {
        std::string_view name;
        int width, height;
        int rasterWidth, rasterHeight;  // the picture at scale 1
        int boxHeight;                  // the page's box, as wide as the raster
    };
    const Case cases[] = {
        {"VGA 13h", 320, 200, 640, 400, 480},
        {"mode X", 320, 240, 640, 480, 480},
        {"360 dots, 240 lines", 360, 240, 720, 480, 540},
        {"CGA 640 x 200", 640, 200, 640, 400, 480},
        {"EGA 640 x 350", 640, 350, 640, 350, 480},
        {"VGA 640 x 480", 640, 480, 640, 480, 480},
        {"text 80 x 25 in 9-dot cells", 720, 400, 720, 400, 540},
        {"text 80 x 25 in 8-dot cells", 640, 400, 640, 400, 480},
        {"VESA 800 x 600", 800, 600, 800, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels stay empty because both size functions are expected to answer from the
        // dimensions alone; RenderDosScreenPng refuses such a screen.
        const DosScreen screen{c.width, c.height, {}};
        const auto one = exporter::DosPictureSize(screen, 1), two = exporter::DosPictureSize(screen, 2);
        EXPECT_EQ(one.width, c.rasterWidth);
        EXPECT_EQ(one.height, c.rasterHeight);
        EXPECT_EQ(two.width, 2 * c.rasterWidth);
        EXPECT_EQ(two.height, 2 * c.rasterHeight);
        const auto box = exporter::PcScreenBox(screen);
        EXPECT_EQ(box.width, c.rasterWidth);
        EXPECT_EQ(box.height, c.boxHeight);
    }
}

TEST(DosPicture, EveryPixelIsRepeatedAWholeNumberOfTimes) {
    // 3 x 2 pixels of a 13h-like mode: each becomes 2 x 2 at scale 1 and 4 x 4 at scale 2.
    const std::uint32_t colours[] = {0xAA0000, 0x00AA00, 0x0000AA, 0xFFFFFF, 0x555555, 0xAA5500};
    DosScreen screen{3, 2, {}};
    for (const std::uint32_t c : colours) screen.pixels.push_back(platform::RgbOf(c));
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const auto picture = testing_support::DecodePng(exporter::RenderDosScreenPng(screen, scale).value());
        // The factor joins the raster's own doubling with the scale, so scale 2 repeats each pixel
        // 4 times each way.
        const int repeat = 2 * scale;
        // The size must hold before the loops run, since a larger picture would index past the six
        // colours.
        ASSERT_EQ(picture.width, 3 * repeat);
        ASSERT_EQ(picture.height, 2 * repeat);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Integer division finds the source pixel: at scale 1, x 5 and y 3 give (3 / 2) *
                // 3 + 5 / 2 = 5, the last colour.
                ASSERT_EQ(picture.At(x, y), colours[(y / repeat) * 3 + x / repeat]) << x << "," << y;
            }
        }
    }
}

TEST(DosPicture, AScreenWhosePixelsDoNotFillItIsRefused) {
    EXPECT_THROW(exporter::RenderDosScreenPng(DosScreen{2, 2, {platform::Rgb{}}}, 1), std::invalid_argument);
    // Here the pixel count matches 0 x 0, so an empty screen needs a refusal of its own.
    EXPECT_THROW(exporter::RenderDosScreenPng(DosScreen{0, 0, {}}, 1), std::invalid_argument);
}

}  // namespace
