// Colour codes in article text: the working copy of a line, drawing it, and the backward scan.
#include "viewer/colour_markup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reading_observer.h"

namespace viewer {

namespace {

constexpr std::size_t lineBufferLength = core::textLineLength;  // 80 positions
constexpr int lastDrawnPosition = 79;                           // column 80 of a row is never written

// Makes lineBuffer the working copy of store line `line`: 80 blanks with the line's characters
// over its start. A line number outside the store (1 to 500) gives a blank copy, so nothing is
// ever read outside the store.
void MakeWorkingCopy(core::Reader& r, int line) {
    std::string& buffer = r.state.lineBuffer;
    buffer.assign(lineBufferLength, ' ');
    if (line < 1 || line > core::maxTextLines) return;
    const std::string& text = r.state.textLines[static_cast<std::size_t>(line)];
    const std::size_t kept = std::min(text.size(), lineBufferLength);
    buffer.replace(0, kept, text, 0, kept);
}

// Character at position p (1-based) of the working copy; every position past 80 is a blank.
std::uint8_t At(const core::Reader& r, int p) {
    if (p < 1 || p > static_cast<int>(r.state.lineBuffer.size())) return ' ';
    return static_cast<std::uint8_t>(r.state.lineBuffer[static_cast<std::size_t>(p - 1)]);
}

// A code's digit: anything that is not a decimal digit counts 0.
int DigitValue(std::uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Applies the code whose caret stands at position p: the three positions after it give the
// value, textColour takes it whole (0 to 999) and currentAttribute its low byte.
void ApplyCodeAt(core::Reader& r, int p) {
    const int value = 100 * DigitValue(At(r, p + 1)) + 10 * DigitValue(At(r, p + 2)) + DigitValue(At(r, p + 3));
    r.state.textColour = static_cast<std::int16_t>(value);
    r.platform.screen.currentAttribute = static_cast<std::uint8_t>(value & 0xFF);
}

// Draws store line `line` of art: its first 79 cells, each in its own attribute and shown as
// its glyph whatever its code. The attribute in force afterwards is light grey on black, so
// the blanks that follow (column 80, rows brought in by scrolling) show no colour of the art.
void RenderArtLine(core::Reader& r, int line) {
    auto& screen = r.platform.screen;
    const bool inStore = line >= 1 && line <= core::maxTextLines;
    const std::string empty;
    const std::string& text = inStore ? r.state.textLines[static_cast<std::size_t>(line)] : empty;
    const std::string& attributes = inStore ? r.state.lineAttributes[static_cast<std::size_t>(line)] : empty;
    for (int p = 1; p <= lastDrawnPosition; ++p) {
        const auto k = static_cast<std::size_t>(p - 1);
        const auto ch = k < text.size() ? static_cast<std::uint8_t>(text[k]) : std::uint8_t{' '};
        screen.currentAttribute = k < attributes.size() ? static_cast<std::uint8_t>(attributes[k]) : std::uint8_t{7};
        if (r.observer != nullptr) r.observer->PositionShown(line, p, ch, screen.currentAttribute);
        screen.WriteGlyph(ch);
    }
    screen.currentAttribute = 7;
}

}  // namespace

bool MarkupApplies(const core::Reader& r) {
    if (r.state.textIsArt) return false;  // art has its colours in its cells
    const int loaded = r.state.loadedArticle;
    if (loaded < 1 || loaded > core::maxArticles) return false;
    return r.state.articleKind[static_cast<std::size_t>(loaded)] == core::MarkedText;
}

void RenderLine(core::Reader& r, int line, bool applyCodes) {
    if (r.state.textIsArt) {
        RenderArtLine(r, line);
        return;
    }
    MakeWorkingCopy(r, line);
    auto& screen = r.platform.screen;
    core::ReadingObserver* observer = r.observer;
    int p = 1;
    while (p <= lastDrawnPosition) {
        std::uint8_t ch = At(r, p);
        if (ch == issue::colourCodeMark && applyCodes) {
            ApplyCodeAt(r, p);
            if (observer != nullptr) observer->CodeApplied(line, p, r.state.textColour);
            p += 4;
            // The character right after a code is shown as it is, even a caret.
            ch = At(r, p);
        }
        if (observer != nullptr) observer->PositionShown(line, p, ch, screen.currentAttribute);
        screen.WriteChar(ch);
        ++p;
    }
}

void FindColourInForce(core::Reader& r, int startLine) {
    for (int k = startLine; k >= 1; --k) {
        MakeWorkingCopy(r, k);
        const auto caret = r.state.lineBuffer.rfind(static_cast<char>(issue::colourCodeMark));
        if (caret != std::string::npos) {
            ApplyCodeAt(r, static_cast<int>(caret) + 1);
            return;
        }
    }
    r.platform.screen.currentAttribute = 15;
}

}  // namespace viewer
