// The reading steps: lines kept to a length, lines passed over, numbers in decimal and "$" hex.
#include "issue/text_reading.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "system/reader_end.h"

namespace issue {

namespace {

constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;
constexpr std::size_t maxNumberText = 32;

bool AtEndOfFile(int c) { return c < 0 || c == platform::TextFile::ctrlZ; }

// How many of `bytes` belong to the line: those before its CR or the Ctrl-Z that ends the file.
std::size_t LineRun(std::string_view bytes) {
    // Two searches of the library's, each many bytes at a time: the CR, then a Ctrl-Z before it.
    const std::size_t run = std::min(bytes.find(static_cast<char>(carriageReturn)), bytes.size());
    return std::min(bytes.substr(0, run).find(static_cast<char>(platform::TextFile::ctrlZ)), run);
}

// The value of an optionally signed decimal or "$" hexadecimal text, or nothing when the text
// has another form or the value lies outside the signed 32-bit range. Hexadecimal text is a
// 32-bit pattern: "$FFFFFFFF" is -1.
std::optional<std::int32_t> ParseNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text[0] == '$';
    if (hex) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > limit) return std::nullopt;
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    const auto magnitude =
        static_cast<std::int64_t>(hex ? static_cast<std::int32_t>(pattern) : static_cast<std::int64_t>(value));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The run-time stop 106 for the number text at `at`, unless the observer has the reading go
// on: then the rest of the line is passed over and the number is 0.
std::int32_t InvalidNumber(platform::TextFile& file, std::uint64_t at, core::ReadingObserver* observer) {
    if (observer == nullptr || !observer->ReadOnPastBadNumber(file.Name(), at)) {
        throw platform::ReaderEnd::RunTimeError(platform::dos::invalidNumericFormat, file.Name());
    }
    PassOverLine(file);
    return 0;
}

// Takes the number's text, which begins at the next character, then discards the rest of the
// line; 106 unless it is a number.
std::int32_t TakeNumberText(platform::TextFile& file, core::ReadingObserver* observer) {
    const std::uint64_t at = file.Offset();
    std::string text;
    while (text.size() < maxNumberText) {
        const int c = file.Peek();
        if (c <= ' ') break;  // includes the true end (-1) and Ctrl-Z
        text += static_cast<char>(file.Get());
    }
    const auto value = ParseNumber(text);
    if (!value) return InvalidNumber(file, at, observer);
    PassOverLine(file);
    if (observer != nullptr) observer->NumberRead(file.Name(), at, *value);
    return *value;
}

}  // namespace

std::string ReadLine(platform::TextFile& file, std::size_t keep, LineExtent& extent) {
    extent.start = file.Offset();
    extent.length = 0;
    std::string kept;
    kept.reserve(keep < 128 ? keep : 128);
    // A run of the bytes read ahead at a time: up to a CR, the Ctrl-Z that ends the file, or
    // the end of what is buffered.
    for (;;) {
        const std::string_view ahead = file.Buffered();
        if (ahead.empty()) break;
        const std::size_t run = LineRun(ahead);
        extent.length += run;
        if (kept.size() < keep) kept.append(ahead.substr(0, std::min(run, keep - kept.size())));
        file.Skip(run);
        if (run == ahead.size()) continue;
        if (ahead[run] != static_cast<char>(carriageReturn)) break;  // Ctrl-Z: the end of the file
        file.Get();
        if (file.Peek() == lineFeed) file.Get();
        break;
    }
    return kept;
}

std::string ReadLine(platform::TextFile& file, std::size_t keep) {
    LineExtent extent;
    return ReadLine(file, keep, extent);
}

std::string ReadField(platform::TextFile& file, std::size_t keep, core::TextField field,
                      core::ReadingObserver* observer) {
    LineExtent extent;
    std::string kept = ReadLine(file, keep, extent);
    if (observer != nullptr) observer->FieldRead(field, file.Name(), extent.start, extent.length, keep);
    return kept;
}

void PassOverLine(platform::TextFile& file) { ReadLine(file, 0); }

std::int32_t ReadNumber(platform::TextFile& file, core::ReadingObserver* observer) {
    for (;;) {
        const int c = file.Peek();
        if (AtEndOfFile(c)) return 0;
        if (c > ' ') break;
        file.Get();
    }
    return TakeNumberText(file, observer);
}

std::int32_t ReadNumber(platform::TextFile& file) { return ReadNumber(file, nullptr); }

std::int16_t ReadNumberField(platform::TextFile& file) { return ReadNumberField(file, nullptr); }

std::int16_t ReadNumberField(platform::TextFile& file, core::ReadingObserver* observer) {
    const std::uint64_t lineStart = file.Offset();
    for (;;) {
        const int c = file.Peek();
        if (AtEndOfFile(c)) return 0;
        if (c > ' ') break;
        // The number line holds no number.
        if (c == carriageReturn) return static_cast<std::int16_t>(InvalidNumber(file, lineStart, observer));
        file.Get();
    }
    const std::uint64_t at = file.Offset();
    const std::int32_t value = TakeNumberText(file, observer);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        // The text is already passed over with its line, so reading on takes 0 from here.
        if (observer == nullptr || !observer->ReadOnPastBadNumber(file.Name(), at)) {
            throw platform::ReaderEnd::RunTimeError(platform::dos::invalidNumericFormat, file.Name());
        }
        return 0;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace issue
