// The terminal's keyboard side for Terminal: reading curses' input and the signal pipe, and
// noticing a terminal that has gone. Only the terminal's own files use it.
#pragma once

#include <cstdint>

#include "system/signal_pipe.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_output.h"

namespace platform {

class CursesInput {
public:
    // A resize repaints through `output`.
    CursesInput(SignalPipe& signals, CursesOutput& output) : signals_(signals), output_(output) {}

    // Gathers key codes, waiting up to `milliseconds` (negative: without limit, 0: not at all)
    // until at least one is ready. Ends the reader (ReaderEnd::Signal) on a noted terminating
    // signal, or with SIGHUP when the terminal is gone or the input closed.
    void Pump(int milliseconds);
    // Ends the reader as Pump does when a terminating signal has been noted, and takes a
    // resize; never waits and takes no key.
    void CheckSignals();
    bool HasCode() const { return decoder_.HasCode(); }
    std::uint8_t TakeCode() { return decoder_.TakeCode(); }
    // Every wait from now on ends the reader.
    void Close() { closed_ = true; }

private:
    void TakeSignals();
    void Drain();
    // Waits for input or a signal for up to `timeout` milliseconds (-1: without limit).
    void WaitForInput(int timeout);

    SignalPipe& signals_;
    CursesOutput& output_;
    KeyDecoder decoder_;
    int pendingSignal_ = 0;
    int fruitlessWakeUps_ = 0;
    bool closed_ = false;
};

}  // namespace platform
