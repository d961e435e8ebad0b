// The frame file a run without a screen leaves: written, read back, and refused when damaged.
#include "dos_screen/dos_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::DosFrame;
using platform::FrameEnd;
using platform::SavedFrame;

// Turns a saved frame into the bytes of a P6 picture and back, with the run's end and frame count
// in the picture's comment line. The sample's six pixels all differ, so a lost or swapped one
// breaks the comparison. The damage cases join altered headers to the sample's own pixels, so its
// header length matters to them.
SavedFrame SmallFrame() {
    DosFrame frame{3, 2, {}};
    frame.pixels = {{170, 0, 0}, {0, 170, 0}, {0, 0, 170}, {255, 255, 255}, {0, 0, 0}, {85, 85, 85}};
    return {frame, FrameEnd::still, 7};
}

TEST(DosFrameFile, IsAPpmPictureThatReadsBackAsItWas) {
    const SavedFrame saved = SmallFrame();
    const std::string bytes = platform::FrameFileBytes(saved);
    // The header takes 49 bytes, and 3 x 2 pixels of three bytes make the other 18.
    EXPECT_EQ(bytes.substr(0, 49), "P6\n# lumora-dos-frame end=still frames=7\n3 2\n255\n");
    EXPECT_EQ(bytes.size(), 49U + 18U);
    for (const FrameEnd end : {FrameEnd::still, FrameEnd::limit, FrameEnd::exited}) {
        SavedFrame each = saved;
        each.end = end;
        EXPECT_EQ(platform::ParseFrameFile(platform::FrameFileBytes(each)), each);
    }
}

TEST(DosFrameFile, ARunThatShowedNothingLeavesAOnePixelStandIn) {
    const SavedFrame none{{}, FrameEnd::limit, 0};
    const std::string bytes = platform::FrameFileBytes(none);
    EXPECT_EQ(bytes, std::string("P6\n# lumora-dos-frame end=limit frames=0\n1 1\n255\n") + std::string(3, '\0'));
    // Reads back as an empty frame, not as one black pixel.
    EXPECT_EQ(platform::ParseFrameFile(bytes), none);
}

TEST(DosFrameFile, DamagedFilesAreRefused) {
    const std::string good = platform::FrameFileBytes(SmallFrame());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // substr(49) is the pixels alone. The huge size claims some 30 billion bytes, more than 32
    // bits can count.
    const Case cases[] = {
        {"empty", ""},
        {"another PPM", "P6\n3 2\n255\n" + good.substr(49)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"too long", good + "x"},
        {"unknown end", "P6\n# lumora-dos-frame end=gone frames=7\n3 2\n255\n" + good.substr(49)},
        {"no frame count", "P6\n# lumora-dos-frame end=still x\n3 2\n255\n" + good.substr(49)},
        {"huge size", "P6\n# lumora-dos-frame end=still frames=7\n99999 99999\n255\n"},
        {"other depth", "P6\n# lumora-dos-frame end=still frames=7\n3 2\n65535\n" + good.substr(49)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::ParseFrameFile(c.bytes).has_value());
    }
}

}  // namespace
