// The bytes that show a DOS screen on a terminal as a picture, drawn by Chafa: sixels or the
// kitty graphics protocol where the terminal shows images, else coloured symbols (half blocks
// and finer) in the colours the terminal has. The whole screen fits the terminal, its 4:3
// aspect kept.
#pragma once

#include <string>

#include "display/attribute_look.h"
#include "dos_screen/dos_frame.h"
#include "dos_screen/picture_place.h"

namespace platform {

class PicturePainter {
public:
    // `terminalInfo` is Chafa's description of the terminal (a ChafaTermInfo*), kept referenced.
    PicturePainter(PixelPath path, ColourMode colours, void* terminalInfo, bool linuxConsole);
    ~PicturePainter();
    PicturePainter(const PicturePainter&) = delete;
    PicturePainter& operator=(const PicturePainter&) = delete;

    PixelPath Path() const { return path_; }

    // The bytes that draw `frame` in `place` on a terminal of `terminal`.
    std::string Paint(const DosFrame& frame, const TerminalGeometry& terminal, const PicturePlace& place);

private:
    PixelPath path_;
    ColourMode colours_;
    void* terminalInfo_;
    bool linuxConsole_;
};

}  // namespace platform
