// The VGA colours, the 256-colour palette and the nearest-colour rule between them.
#include "text/vga_palette.h"

#include <cassert>
#include <cmath>

namespace platform {

namespace {

// Finds the 256-colour palette entry that looks closest to an RGB colour. NearestPalette256
// converts the wanted colour with LabOf and measures it against entries 16 to 255, which
// Palette256Colour computes and a static table keeps in converted form after the first call.
// ColourDifference goes through the same LabOf and Distance, so both judge by one measure.
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};

struct Lab {
    double lightness, a, b;
};

// sRGB component (0-255) to linear light.
double Linear(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab LabOf(Rgb colour) {
    const double r = Linear(colour.red);
    const double g = Linear(colour.green);
    const double b = Linear(colour.blue);
    // sRGB to XYZ, each scaled by the D65 white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // A cube root, with a straight line near zero where the root would be too steep; both pieces
    // give 6/29 at the threshold, so there is no jump.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(x);
    const double fy = f(y);
    const double fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Distance(const Lab& p, const Lab& q) { return std::hypot(p.lightness - q.lightness, p.a - q.a, p.b - q.b); }

}  // namespace

Rgb Palette256Colour(int index) {
    assert(index >= 16 && index <= 255);
    if (index >= 232) {
        // Index 255 gives 8 + 230 = 238, so the level always fits a byte.
        const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {level, level, level};
    }
    // The cube number is read as three base-6 digits, red first: index 130 gives 114, digits 3, 1,
    // 0, and so the colour (175, 95, 0).
    const int cube = index - 16;
    return {static_cast<std::uint8_t>(cubeLevels[cube / 36]), static_cast<std::uint8_t>(cubeLevels[cube / 6 % 6]),
            static_cast<std::uint8_t>(cubeLevels[cube % 6])};
}

double ColourDifference(Rgb a, Rgb b) { return Distance(LabOf(a), LabOf(b)); }

int NearestPalette256(Rgb colour) {
    // The entries in CIELAB, worked out once.
    static const std::array<Lab, 240> entries = [] {
        std::array<Lab, 240> labs{};
        // Slot i holds palette entry 16 + i, hence the index - 16 in the search below.
        for (std::size_t i = 0; i < labs.size(); ++i) labs[i] = LabOf(Palette256Colour(16 + static_cast<int>(i)));
        return labs;
    }();
    const Lab wanted = LabOf(colour);
    int best = 16;
    double bestDifference = Distance(wanted, entries[0]);
    for (int index = 17; index <= 255; ++index) {
        const double difference = Distance(wanted, entries[static_cast<std::size_t>(index - 16)]);
        // Strictly less, with the indexes rising, is what keeps the lower index on a tie.
        if (difference < bestDifference) {
            best = index;
            bestDifference = difference;
        }
    }
    return best;
}

}  // namespace platform
