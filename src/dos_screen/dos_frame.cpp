// The frame file: a PPM picture with a comment of our own in its header.
#include "dos_screen/dos_frame.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace platform {

namespace {

// Writer and parser share this text, trailing blank included; the leading # makes other PPM
// readers skip the line.
constexpr std::string_view commentStart = "# lumora-dos-frame ";
// The largest frame taken from a file: the emulator's largest VESA mode is far below it.
constexpr long largestSide = 4096;

// These words must match the "end=" prefixes ParseFrameFile tests, or a written file is refused
// when read back.
std::string_view EndName(FrameEnd end) {
    switch (end) {
    case FrameEnd::still: return "still";
    case FrameEnd::limit: return "limit";
    case FrameEnd::exited: return "exited";
    }
    return "exited";
}

// Reads a decimal number at `at`, after blanks; -1 when there is none or it is too large.
long ReadNumber(std::string_view bytes, std::size_t& at) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\t' || bytes[at] == '\r')) ++at;
    // -1 means no digit seen yet, which keeps a missing number apart from a real 0.
    long value = -1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (bytes[at] - '0');
        if (value > std::numeric_limits<int>::max()) return -1;
        ++at;
    }
    return value;
}

}  // namespace

// Expects `pixels` to hold width * height entries, since the header takes its size from the two
// sides and ParseFrameFile compares it with the bytes that follow.
std::string FrameFileBytes(const SavedFrame& saved) {
    const DosFrame& frame = saved.frame;
    const bool empty = frame.width <= 0 || frame.height <= 0;
    const int width = empty ? 1 : frame.width;
    const int height = empty ? 1 : frame.height;
    std::string bytes = "P6\n" + std::string(commentStart) + "end=" + std::string(EndName(saved.end)) +
                        " frames=" + std::to_string(empty ? 0 : saved.frames) + "\n" + std::to_string(width) + " " +
                        std::to_string(height) + "\n255\n";
    if (empty) return bytes + std::string(3, '\0');
    bytes.reserve(bytes.size() + frame.pixels.size() * 3);
    for (const Rgb pixel : frame.pixels) {
        bytes += static_cast<char>(pixel.red);
        bytes += static_cast<char>(pixel.green);
        bytes += static_cast<char>(pixel.blue);
    }
    return bytes;
}

// Checks the header strictly in the order FrameFileBytes writes it and fills in the pixels only
// once the total length agrees.
std::optional<SavedFrame> ParseFrameFile(std::string_view bytes) {
    if (bytes.substr(0, 3) != "P6\n") return std::nullopt;
    std::size_t at = 3;
    if (bytes.substr(at, commentStart.size()) != commentStart) return std::nullopt;
    const std::size_t lineEnd = bytes.find('\n', at);
    if (lineEnd == std::string_view::npos) return std::nullopt;
    const std::string_view comment = bytes.substr(at + commentStart.size(), lineEnd - at - commentStart.size());
    SavedFrame saved;
    // The blank after the word is part of the test, so a longer word that merely begins with
    // "still" does not match.
    if (comment.starts_with("end=still ")) {
        saved.end = FrameEnd::still;
    } else if (comment.starts_with("end=limit ")) {
        saved.end = FrameEnd::limit;
    } else if (comment.starts_with("end=exited ")) {
        saved.end = FrameEnd::exited;
    } else {
        return std::nullopt;
    }
    const std::size_t framesAt = comment.find("frames=");
    if (framesAt == std::string_view::npos) return std::nullopt;
    // Skips the 7 characters of "frames=". Reading from `comment` rather than `bytes` keeps a
    // missing count from being filled by the width on the next line.
    std::size_t numberAt = framesAt + 7;
    const long frames = ReadNumber(comment, numberAt);
    if (frames < 0) return std::nullopt;
    saved.frames = static_cast<unsigned long>(frames);
    at = lineEnd + 1;
    // Each call moves `at` past its number, so the order must be width, height, maximum. A failed
    // read gives -1, which the check below refuses.
    const long width = ReadNumber(bytes, at);
    const long height = ReadNumber(bytes, at);
    const long maximum = ReadNumber(bytes, at);
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide || maximum != 255) return std::nullopt;
    // Exactly one newline ends the header. Skipping blanks here would eat pixel bytes that happen
    // to have the value of a blank.
    if (at >= bytes.size() || bytes[at] != '\n') return std::nullopt;
    ++at;
    const auto count = static_cast<std::size_t>(width * height);
    // Short and overlong files are both refused: 320 x 200 needs exactly 192000 bytes. The loop
    // below relies on this to stay inside `bytes`.
    if (bytes.size() - at != count * 3) return std::nullopt;
    // Leaves the frame at 0 x 0 but keeps the reason for the end.
    if (saved.frames == 0) return saved;  // the stand-in picture of a run that showed nothing
    saved.frame.width = static_cast<int>(width);
    saved.frame.height = static_cast<int>(height);
    saved.frame.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // char may be signed, so each byte goes through uint8_t to stay within 0 to 255.
        saved.frame.pixels[i] = {static_cast<std::uint8_t>(bytes[at + 3 * i]),
                                 static_cast<std::uint8_t>(bytes[at + 3 * i + 1]),
                                 static_cast<std::uint8_t>(bytes[at + 3 * i + 2])};
    }
    return saved;
}

std::optional<SavedFrame> ReadFrameFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ParseFrameFile(bytes);
}

}  // namespace platform
