// The user's terminal through ncursesw: shows the cell screen and reads the keyboard.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"
#include "system/result.h"
#include "text/cell_screen.h"

namespace platform {

// The only place that knows about curses. A keyboard wait ends the reader at once with
// ReaderEnd::Signal on a signal that ends it (endingSignals), or when the terminal is gone
// (SIGHUP). One per process (curses itself is process-wide); the object is made by Open and
// ended by Finish or its destructor, which always give back the terminal's modes and flags as
// they were found, the cursor and colours; a fault of the reader gives back what it can from a
// signal handler (FatalSignalGuard).
class Terminal final : public Display, public Keyboard {
public:
    // Takes the terminal on standard input and output. Fails with a one-line message saying why
    // when it cannot: they are not a terminal, the terminal type is unknown or its description
    // cannot be read, no file descriptor is left. Throws std::bad_alloc when memory runs out.
    static Result<std::unique_ptr<Terminal>> Open();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Display
    void Present(const CellScreen& screen) override;
    // HandOver leaves the terminal in the modes found at the start. TakeBack also takes back
    // the terminal's foreground process group and its blocking mode, whatever the child left.
    void HandOver(const CellScreen& screen) override;
    void TakeBack(const CellScreen& screen) override;
    int ScreenMode() const override;

    // Keyboard
    bool KeyWaiting() override;
    std::uint8_t ReadKeyCode() override;
    bool WaitForKey(int milliseconds) override;
    void CheckSignals() override;

    // Restores the terminal. With `leaveScreen` the rows of `screen` above the cursor stay
    // readable in the terminal after the end, the way they stay on a DOS screen.
    void Finish(const CellScreen& screen, bool leaveScreen);

    struct Impl;

private:
    explicit Terminal(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
