// Pictures through Chafa's canvas: one canvas a frame, printed with the terminal's own
// sequences as Chafa knows them.
#include "dos_screen/picture_painter.h"

#include <chafa.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

std::string MoveTo(int column, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

ChafaCanvasMode CanvasModeOf(ColourMode colours, PixelPath path) {
    if (path != PixelPath::symbols) return CHAFA_CANVAS_MODE_TRUECOLOR;
    switch (colours) {
    case ColourMode::exact: return CHAFA_CANVAS_MODE_TRUECOLOR;
    // The cube and the grey ramp only, as for the reader's text: entries 0-15 are the theme's.
    case ColourMode::nearest256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourMode::sixteen: return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourMode::eightBold:
    case ColourMode::eightBoldZero: return CHAFA_CANVAS_MODE_INDEXED_8;
    case ColourMode::monochrome: return CHAFA_CANVAS_MODE_FGBG;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

}  // namespace

PicturePainter::PicturePainter(PixelPath path, ColourMode colours, void* terminalInfo, bool linuxConsole)
    : path_(path), colours_(colours), terminalInfo_(terminalInfo), linuxConsole_(linuxConsole) {
    if (terminalInfo_ != nullptr) chafa_term_info_ref(static_cast<ChafaTermInfo*>(terminalInfo_));
}

PicturePainter::~PicturePainter() {
    if (terminalInfo_ != nullptr) chafa_term_info_unref(static_cast<ChafaTermInfo*>(terminalInfo_));
}

std::string PicturePainter::Paint(const DosFrame& frame, const TerminalGeometry& terminal, const PicturePlace& place) {
    if (path_ == PixelPath::none || frame.width <= 0 || frame.height <= 0 || terminalInfo_ == nullptr) return {};
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, place.columns, place.rows);
    chafa_canvas_config_set_cell_geometry(config, terminal.cellWidth > 0 ? terminal.cellWidth : assumedCellWidth,
                                          terminal.cellHeight > 0 ? terminal.cellHeight : assumedCellHeight);
    chafa_canvas_config_set_canvas_mode(config, CanvasModeOf(colours_, path_));
    chafa_canvas_config_set_pixel_mode(config, path_ == PixelPath::sixel   ? CHAFA_PIXEL_MODE_SIXELS
                                               : path_ == PixelPath::kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                           : CHAFA_PIXEL_MODE_SYMBOLS);
    // Attributes carried from cell to cell, but no repeat sequence (REP): not every terminal
    // knows it.
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
    // No dithering: it speckles even a black screen.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    // Blocks and their halves, quarters and finer where the terminal's font has them; the
    // Linux console's font has only the halves and the full block.
    const auto tags =
        linuxConsole_
            ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_SPACE)
            : static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE);
    chafa_symbol_map_add_by_tags(symbols, tags);
    chafa_symbol_map_remove_by_tags(symbols,
                                    static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_AMBIGUOUS));
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);

    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    std::vector<guint8> pixels(frame.pixels.size() * 3);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        pixels[3 * i] = frame.pixels[i].red;
        pixels[3 * i + 1] = frame.pixels[i].green;
        pixels[3 * i + 2] = frame.pixels[i].blue;
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, pixels.data(), frame.width, frame.height, frame.width * 3);
    GString* printed = chafa_canvas_print(canvas, static_cast<ChafaTermInfo*>(terminalInfo_));
    chafa_canvas_unref(canvas);
    const std::string text(printed->str, printed->len);
    g_string_free(printed, TRUE);

    std::string out = "\x1b[?25l";
    if (path_ == PixelPath::symbols) {
        // One row of cells a line: each placed, so nothing depends on how the terminal wraps.
        std::size_t start = 0;
        for (int row = 0; row < place.rows && start <= text.size(); ++row) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            out += MoveTo(place.column, place.row + row) + text.substr(start, end - start);
            start = end + 1;
        }
    } else {
        // A kitty image stays until deleted: the one before goes first.
        if (path_ == PixelPath::kitty) out += "\x1b_Ga=d\x1b\\";
        out += MoveTo(place.column, place.row) + text;
    }
    return out + "\x1b[0m";
}

}  // namespace platform
