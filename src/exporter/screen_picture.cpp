// Screen pictures through libansilove's renderer of character and attribute pairs.
#include "exporter/screen_picture.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <stdexcept>

namespace exporter {

namespace {

constexpr std::uint8_t blinkBit = 0x80;
constexpr std::uint8_t blank = ' ';

// One render: the context's buffer is ours, not a mapping of libansilove's, so it is taken back
// before ansilove_clean, which would otherwise unmap it.
class Render {
public:
    Render() { ansilove_init(&context_, &options_); }
    ~Render() {
        context_.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
        context_.maplen = 0;
        ansilove_clean(&context_);
    }
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    platform::Result<std::string> Png(std::array<std::uint8_t, platform::CellScreen::byteCount>& cells, int scale,
                                      bool brightBackgrounds) {
        context_.buffer = cells.data();
        context_.length = cells.size();
        options_.font = ANSILOVE_FONT_CP437;
        options_.bits = cellWidth;  // the 9th column, repeated for C0h-DFh
        options_.columns = platform::CellScreen::columns;
        // Bit 7 reaches the renderer only on a screen where it is a bright background.
        options_.icecolors = brightBackgrounds;
        // A scale factor of 0 leaves the picture as drawn; 2 doubles each pixel (no smoothing).
        options_.scale_factor = static_cast<std::uint8_t>(scale == 1 ? 0 : scale);
        if (ansilove_binary(&context_, &options_) != 0 || context_.png.buffer == nullptr) {
            return platform::Fail(0, std::string("cannot draw the screen: ") + ansilove_error(&context_));
        }
        return std::string(reinterpret_cast<const char*>(context_.png.buffer),
                           static_cast<std::size_t>(context_.png.length));
    }

private:
    ansilove_ctx context_{};
    ansilove_options options_{};
};

}  // namespace

bool HasBlinkingCells(const platform::CellScreen& screen) {
    if (screen.brightBackgrounds) return false;
    const auto& bytes = screen.Bytes();
    for (std::size_t i = 1; i < bytes.size(); i += 2) {
        if ((bytes[i] & blinkBit) != 0) return true;
    }
    return false;
}

std::array<std::uint8_t, platform::CellScreen::byteCount> CellsForPhase(const platform::CellScreen& screen,
                                                                        BlinkPhase phase) {
    auto cells = screen.Bytes();
    if (screen.brightBackgrounds) return cells;  // bit 7 is a background colour there, no blink
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        std::uint8_t& attribute = cells[i + 1];
        if ((attribute & blinkBit) == 0) continue;
        // The renderer takes bit 7 for a brighter background, and for a black one not even that
        // (it gives dark grey): the blink is ours, so the renderer never sees the bit.
        attribute = static_cast<std::uint8_t>(attribute & ~blinkBit);
        if (phase == BlinkPhase::Off) cells[i] = blank;
    }
    return cells;
}

platform::Result<std::string> RenderScreenPng(const platform::CellScreen& screen, int scale, BlinkPhase phase) {
    if (scale != 1 && scale != 2) throw std::invalid_argument("a screen picture is drawn at scale 1 or 2");
    auto cells = CellsForPhase(screen, phase);
    Render render;
    return render.Png(cells, scale, screen.brightBackgrounds);
}

}  // namespace exporter
