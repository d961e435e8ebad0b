// The DOS screen on the reader's terminal, from inside the emulator: the terminal kept on a
// descriptor of its own in raw mode, each changed frame drawn as text or as a picture, the keys
// read and handed on, the way-out chord, a resize redrawn, everything given back at the end.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos_screen/dos_frame.h"
#include "dos_screen/picture_painter.h"
#include "dos_screen/terminal_keys.h"
#include "dos_screen/text_painter.h"
#include "dos_screen/text_screen.h"

namespace platform {

// Keeps the terminal of standard output on a descriptor of its own and points standard output
// at /dev/null, so that the emulator's own messages never reach the terminal. Returns the kept
// descriptor, or -1 (nothing changed) when standard input and output are not a terminal.
int KeepTerminalAside();

class TerminalSession {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the terminal: `terminal` (from KeepTerminalAside, -1 for none) for output, standard
    // input for the keys. `fontsFile` is where the loader leaves the BIOS's fonts.
    TerminalSession(int terminal, std::string fontsFile);
    ~TerminalSession();  // gives the terminal back as it was
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool Usable() const { return terminal_ >= 0; }

    // The emulator showed a new frame.
    void FrameChanged() { dirty_ = true; }

    // The session's work between the emulator's frames, at most every few milliseconds: the
    // keys typed since (appended to `changes`), a drawing of `frame` when it is due. True when
    // the way-out chord was typed: the terminal has then been given back.
    bool Tick(Clock::time_point now, const DosFrame& frame, std::vector<KeyChange>& changes);

    // Gives the terminal back now (also done at the end).
    void Restore();

private:
    void TakeTerminal();
    void ChoosePaths();
    bool TerminalShowsSixels();
    TerminalGeometry Geometry() const;
    void Draw(Clock::time_point now, const DosFrame& frame);
    // The bytes that turn the terminal's text into `text` (the cursor as DOS last drew it).
    std::string DrawText(Clock::time_point now, TextScreen text);
    void Send(const std::string& bytes) const;
    std::string Notice() const;

    std::string fontsFile_;
    int terminal_ = -1;  // output
    int input_ = -1;
    bool restored_ = false;
    bool haveModes_ = false;
    std::vector<unsigned char> savedModes_;  // the termios of the input as found
    std::string typedAhead_;                 // keys that came while the terminal was asked something
    TerminalKeyDecoder decoder_;
    Clock::time_point lastInput_{};
    std::unique_ptr<TextRecognizer> recognizer_;
    std::unique_ptr<TextPainter> textPainter_;
    std::unique_ptr<PicturePainter> picturePainter_;
    PixelPath pixelPath_ = PixelPath::symbols;
    bool dirty_ = true;
    Clock::time_point lastDraw_{};
    TerminalGeometry drawnGeometry_{};
    bool drawnAsText_ = false;
    bool drewSomething_ = false;
    std::optional<TextScreen> drawnText_;
    bool drawnCursorShown_ = false;
    int drawnCursorColumn_ = 0;
    int drawnCursorRow_ = 0;
    Clock::time_point cursorSeenAt_{};
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    bool noticeShown_ = false;
    Clock::time_point noticeUntil_{};
    bool noticeGone_ = false;
    bool clearNotice_ = false;
};

}  // namespace platform
