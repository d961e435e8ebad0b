// The narrow interfaces behind which the reader reaches keyboard, terminal, clock, environment
// and child programs. Real implementations live beside them; tests pass in fakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/result.h"

namespace platform {

class CellScreen;

struct TimeOfDay {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay GetTimeOfDay() = 0;
};

// Every key is one 8-bit code: an ordinary key its code page 437 character, an extended key a 0
// followed, on the next read, by its PC scan code.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual bool KeyWaiting() = 0;           // never waits
    virtual std::uint8_t ReadKeyCode() = 0;  // waits for a key
    // Blocks until a key is waiting or `milliseconds` have passed, whichever comes first,
    // without spinning. Returns KeyWaiting().
    virtual bool WaitForKey(int milliseconds) = 0;
    // Lets long work between waits (a long read) honour a signal that ends the reader: ends it
    // as a wait would when one has been noted. Never waits, takes no key.
    virtual void CheckSignals() {}
};

// Shows the cell screen on the user's terminal.
class Display {
public:
    virtual ~Display() = default;
    // Brings the terminal up to date with `screen`: changed cells, cursor, bell.
    virtual void Present(const CellScreen& screen) = 0;
    // Hands the terminal to a child program: `screen` stays visible, the terminal is in its
    // normal mode with the cursor shown. TakeBack reclaims it and repaints `screen` whole.
    virtual void HandOver(const CellScreen& screen) = 0;
    virtual void TakeBack(const CellScreen& screen) = 0;
    // 7 for a monochrome display, 3 for colour.
    virtual int ScreenMode() const = 0;
};

// Runs a child program and waits for its end. Success when the child started, whatever its own
// exit status; else an error with the DOS error code of the reason it could not start (2 file
// not found, 3 path not found, 5 access denied, 8 not enough memory, 11 bad format) and, when
// more is known than the code says, why, for a person (else an empty message).
class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    virtual Result<> Run(std::string_view path, std::string_view parameters) = 0;
};

class Environment {
public:
    virtual ~Environment() = default;
    virtual std::string Get(std::string_view name) = 0;  // empty when absent
};

}  // namespace platform
