// The reader's key codes, the one place they are written down. Every key reaches the reader as
// one 8-bit code: an ordinary key as its code page 437 character, an extended key as a 0
// followed, on the next read, by its PC scan code. Platform::ReadKey gives an extended key as its
// scan code alone, so a typed character whose code equals a scan code (";" is F1, "K" is Left,
// ...) acts as that key.
#pragma once

#include <cstdint>

namespace platform::key {

// Ordinary keys.
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t enter = 0x0D;
inline constexpr std::uint8_t escape = 0x1B;

// The code that comes before an extended key's scan code.
inline constexpr std::uint8_t extendedPrefix = 0x00;

// Scan codes of the extended keys.
inline constexpr std::uint8_t ctrlAt = 0x03;  // Ctrl-@: character 0 on the PC, given as 0 then 3
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f2 = 0x3C;
inline constexpr std::uint8_t f3 = 0x3D;
inline constexpr std::uint8_t f4 = 0x3E;
inline constexpr std::uint8_t f5 = 0x3F;
inline constexpr std::uint8_t f6 = 0x40;
inline constexpr std::uint8_t f7 = 0x41;
inline constexpr std::uint8_t f8 = 0x42;
inline constexpr std::uint8_t f9 = 0x43;
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pageDown = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;

}  // namespace platform::key
