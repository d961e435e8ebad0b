// The program-wide state of the reader, in one struct, and the reader object that holds it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace core {

inline constexpr int maxAuthors = 20;
inline constexpr int maxArticles = 250;
inline constexpr int maxTextLines = 500;
inline constexpr std::size_t titleLength = 80;
inline constexpr std::size_t authorNameLength = 37;
inline constexpr std::size_t articleTitleLength = 73;
inline constexpr std::size_t fileNameLength = 66;
inline constexpr std::size_t textLineLength = 80;

// The kind number of a catalogue entry.
enum ArticleKind : std::int16_t {
    MarkedText = 0,
    PlainText = 1,
    Picture = 2,
    External = 3,
};

// Texts hold code page 437 bytes. Tables are 1-based as the catalogue numbers its entries:
// index 0 is unused, so `authorNames[n]` is author n.
struct State {
    // Colour scheme.
    std::uint8_t frameColour = 0;
    std::uint8_t helpLabelColour = 0;
    std::uint8_t infoColour = 0;
    std::uint8_t titleBarColour = 0;
    bool coloursChanged = false;

    // Catalogue tables.
    std::string magazineTitle;                                // at most 80
    std::uint8_t authorCount = 0;                             // 0 to 20
    std::array<std::string, maxAuthors + 1> authorNames{};    // at most 37 each
    std::array<std::string, maxArticles + 1> articleTitle{};  // at most 73 each
    std::array<std::int16_t, maxArticles + 1> articleAuthor{};
    std::array<std::int16_t, maxArticles + 1> articleKind{};  // ArticleKind values
    std::int16_t articleCount = 0;                            // 1 to 250 once loaded

    // Selection.
    std::int16_t currentArticle = 0;
    std::int16_t loadedArticle = 0;  // 0: none
    std::string articleFileName;     // at most 66

    // Text store.
    std::array<std::string, maxTextLines + 1> textLines{};  // at most 80 each
    std::int16_t lineCount = 0;
    std::int16_t lineCursor = 0;
    std::string lineBuffer;       // at most 80
    std::int16_t textColour = 0;  // its low 8 bits are the attribute
    // When the store holds ANSI art: textLines hold the characters of its rows (80 each) and
    // lineAttributes the attribute of each; no colour code applies.
    bool textIsArt = false;
    std::array<std::string, maxTextLines + 1> lineAttributes{};

    // Loop and clock.
    bool running = false;
    std::uint8_t keyCode = 0;
    std::uint16_t clockHour = 0;
    std::uint16_t clockMinute = 0;
    std::uint16_t clockSecond = 0;
    std::uint16_t clockHundredths = 0;
    std::int16_t shownSecond = 0;
};

class ReadingObserver;

// One reader: its state and the platform it runs on. The platform outlives the reader, and an
// observer, when one is set, outlives its use.
struct Reader {
    explicit Reader(platform::Platform& p) : platform(p) {}
    State state;
    platform::Platform& platform;
    // Told where the readers cut, leave unread or would end; none while reading an issue.
    ReadingObserver* observer = nullptr;
};

}  // namespace core
